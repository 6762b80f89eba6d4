#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it on the bundled example in
# examples/, showing its GBK output converted for a UTF-8 terminal.
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

ensure_packages
configure_and_build "$EPSHARVEST_ROOT/build" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$EPSHARVEST_ROOT"/examples/* "$work"/
cd "$work"
EPSHARVEST_CODES="$work/codes.txt" EPSHARVEST_PAGES="$work/stk" \
  "$EPSHARVEST_ROOT/build/epsharvest" </dev/null | iconv -f GBK -t UTF-8
