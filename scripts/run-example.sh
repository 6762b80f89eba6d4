#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the whole job on the bundled example
# in examples/: a loopback server serves the example pages, the program downloads and reads
# them, and its GBK output is shown converted for a UTF-8 terminal.
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

ensure_packages
configure_and_build "$EPSHARVEST_ROOT/build" >/dev/null

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$EPSHARVEST_ROOT/scripts/example_server.py" --folder "$EPSHARVEST_ROOT/examples" \
  --port-file "$work/port" &
server=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server" 2>/dev/null || { echo "The example server did not start."; exit 1; }
  sleep 0.05
done
[ -s "$work/port" ] || { echo "The example server did not start."; exit 1; }

cp "$EPSHARVEST_ROOT/examples/codes.txt" "$work/"
cd "$work"
EPSHARVEST_CODES="$work/codes.txt" EPSHARVEST_PAGES="$work/stk" \
  EPSHARVEST_HOST="127.0.0.1:$(cat "$work/port")" no_proxy="127.0.0.1${no_proxy:+,$no_proxy}" \
  "$EPSHARVEST_ROOT/build/epsharvest" </dev/null | iconv -f GBK -t UTF-8
