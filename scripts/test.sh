#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs the tests: in a plain
# build, under AddressSanitizer and UndefinedBehaviorSanitizer, and then the Windows program
# and its tests, cross-built, under Wine, with the zip for Windows users (unpacked and run by
# a test); last, every fuzz target for 30 seconds
# (scripts/fuzz.sh).
# Usage: scripts/test.sh [--no-sanitize] [--no-windows] [--no-fuzz]
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

sanitize=1
windows=1
fuzz=1
for argument in "$@"; do
  case $argument in
    --no-sanitize) sanitize=0 ;;
    --no-windows) windows=0 ;;
    --no-fuzz) fuzz=0 ;;
    *) echo "Usage: scripts/test.sh [--no-sanitize] [--no-windows] [--no-fuzz]" >&2; exit 2 ;;
  esac
done

ensure_packages
# The print test's packages are installed where the script may install; without them that
# one test is skipped.
if [ "$(id -u)" -eq 0 ]; then
  ensure_packages "${EPSHARVEST_PRINT_CHECK_PACKAGES[@]}"
fi
configure_and_build "$EPSHARVEST_ROOT/build" -DEPSHARVEST_WERROR=ON
ctest --test-dir "$EPSHARVEST_ROOT/build" --output-on-failure -j "$(nproc)"

if [ "$sanitize" -eq 1 ]; then
  configure_and_build "$EPSHARVEST_ROOT/build-sanitize" -DEPSHARVEST_WERROR=ON \
    -DEPSHARVEST_SANITIZE=ON -DEPSHARVEST_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$EPSHARVEST_ROOT/build-sanitize" --output-on-failure -j "$(nproc)"
fi

if [ "$windows" -eq 1 ]; then
  windows_started=$SECONDS
  ensure_packages "${EPSHARVEST_WINDOWS_TEST_PACKAGES[@]}"
  # The build and its zip, which a test unpacks and runs.
  "$EPSHARVEST_ROOT/scripts/package-windows.sh"
  # Every test is a Windows process of its own under Wine (scripts/under-wine.sh), all with one
  # Wine server kept for the stage.
  "$EPSHARVEST_ROOT/scripts/under-wine.sh" --keep-server
  trap '"$EPSHARVEST_ROOT/scripts/under-wine.sh" --stop-server' EXIT
  ctest --test-dir "$EPSHARVEST_ROOT/build-windows" --output-on-failure -j "$(nproc)"
  "$EPSHARVEST_ROOT/scripts/under-wine.sh" --stop-server
  trap - EXIT
  echo "Windows stage: $((SECONDS - windows_started)) s"
fi

if [ "$fuzz" -eq 1 ]; then
  "$EPSHARVEST_ROOT/scripts/fuzz.sh" 30
fi
