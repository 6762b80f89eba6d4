#!/usr/bin/env bash
# Runs a Windows program under Wine, in the Windows build's own Wine prefix
# (build-windows/wine-prefix, made on first use), with Wine's own messages off.
# Usage: scripts/under-wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$EPSHARVEST_ROOT/build-windows/wine-prefix
export WINEDEBUG=-all
exec wine "$@"
