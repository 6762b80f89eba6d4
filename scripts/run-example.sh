#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the whole job on the bundled example
# in examples/: a loopback server serves the example pages, the program downloads and reads
# them. On a terminal the program itself shows its text in UTF-8 (the run gets a UTF-8 locale
# when the terminal's is not); into a pipe or a file it writes GBK, shown here through iconv.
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
export EPSHARVEST_CODES="$work/codes.txt" EPSHARVEST_PAGES="$work/stk"
export EPSHARVEST_HOST="127.0.0.1:$(cat "$work/port")" no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"
if [ -t 1 ]; then
  [ "$(locale charmap 2>/dev/null)" = "UTF-8" ] || export LC_ALL=C.UTF-8
  "$EPSHARVEST_ROOT/build/epsharvest" </dev/null
else
  "$EPSHARVEST_ROOT/build/epsharvest" </dev/null | iconv -f GBK -t UTF-8
fi
