#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs the tests twice:
# once in a plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then runs every fuzz target for 30 seconds (scripts/fuzz.sh).
# Usage: scripts/test.sh [--no-sanitize] [--no-fuzz]
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

sanitize=1
fuzz=1
for option in "$@"; do
  case "$option" in
    --no-sanitize) sanitize=0 ;;
    --no-fuzz) fuzz=0 ;;
    *) echo "Usage: scripts/test.sh [--no-sanitize] [--no-fuzz]"; exit 2 ;;
  esac
done

ensure_packages
configure_and_build "$EPSHARVEST_ROOT/build" -DEPSHARVEST_WERROR=ON
ctest --test-dir "$EPSHARVEST_ROOT/build" --output-on-failure -j "$(nproc)"

if [ "$sanitize" -eq 1 ]; then
  configure_and_build "$EPSHARVEST_ROOT/build-sanitize" -DEPSHARVEST_WERROR=ON \
    -DEPSHARVEST_SANITIZE=ON -DEPSHARVEST_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$EPSHARVEST_ROOT/build-sanitize" --output-on-failure -j "$(nproc)"
fi

if [ "$fuzz" -eq 1 ]; then
  "$EPSHARVEST_ROOT/scripts/fuzz.sh" 30
fi
