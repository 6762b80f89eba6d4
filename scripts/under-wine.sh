#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Windows build's own Wine prefix
# (build-windows/wine-prefix, made on first use), with Wine's own messages off.
# Usage: scripts/under-wine.sh PROGRAM.exe [ARGUMENTS...]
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
exec wine "$@"
