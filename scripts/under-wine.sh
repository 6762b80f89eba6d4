#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Windows build's own Wine prefix
# (build-windows/wine-prefix, made on first use), with Wine's own messages off.
# Usage: scripts/under-wine.sh PROGRAM.exe [ARGUMENTS...]
#        scripts/under-wine.sh --keep-server | --stop-server
# --keep-server starts the prefix's Wine server and keeps it after its last program ends, so
# that hundreds of programs started one after another share one server instead of each
# starting one or finding one that is shutting down; --stop-server ends it.
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$EPSHARVEST_ROOT/build-windows/wine-prefix
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Programs started at once must not each set up the prefix.
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wine wineboot --init >/dev/null 2>&1
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi
case ${1-} in
  --keep-server)
    # Wine's own services start with the first program and stay as long as the server; started
    # here, with nothing of the caller's open, they hold none of a test's output open.
    (
      for fd in /proc/self/fd/*; do
        fd=${fd##*/}
        if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
      done
      exec </dev/null >/dev/null 2>&1
      wineserver --persistent
      exec wine wineboot
    )
    exit 0 ;;
  --stop-server) wineserver --kill 2>/dev/null || true; exit 0 ;;
esac
exec wine "$@"
