#!/usr/bin/env bash
# Installs what is missing (clang and its libFuzzer runtime), builds the fuzz targets of
# tests/fuzz into build-fuzz/ and runs them all at once, each for SECONDS (default 60), from
# its seed corpus in tests/fuzz/corpus/NAME and what earlier runs here added in
# build-fuzz/corpus/NAME. One line per target; a finding names its reproducer, and the script
# exits non-zero once every target has run.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "Usage: scripts/fuzz.sh [SECONDS]"
  exit 2
fi

ensure_packages "${EPSHARVEST_PACKAGES[@]}" "${EPSHARVEST_FUZZ_PACKAGES[@]}"

fuzz=$EPSHARVEST_ROOT/tests/fuzz
build=$EPSHARVEST_ROOT/build-fuzz
cmake -S "$fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DEPSHARVEST_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

names=()
for source in "$fuzz"/*.cpp; do
  name=$(basename "$source" .cpp)
  [ "$name" = fuzz_support ] || names+=("$name")
done

# A single input that takes longer than this is a finding too: items and pages are outside
# data, and none of a few kilobytes may hold the run up.
input_seconds=20
pids=()
for name in "${names[@]}"; do
  mkdir -p "$build/corpus/$name" "$build/findings/$name" "$build/logs"
  dictionary=$fuzz/$name.dict
  [ -f "$dictionary" ] || dictionary=$fuzz/notes.dict
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout="$input_seconds" \
    -dict="$dictionary" -print_final_stats=1 -artifact_prefix="$build/findings/$name/" \
    "$build/corpus/$name" "$fuzz/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

found=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$build/logs/$name.log
  status=0
  wait "${pids[$i]}" || status=$?
  reproducer=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
  reproducer=${reproducer#"$EPSHARVEST_ROOT/"}
  shown_log=${log#"$EPSHARVEST_ROOT/"}
  if [ "$status" -eq 0 ] && [ -z "$reproducer" ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    echo "fuzz $name: ${runs:-?} runs ($rate/s, ${coverage:-cov: ?}), no finding"
  elif [ -n "$reproducer" ]; then
    found=$((found + 1))
    echo "fuzz $name: finding, reproducer $reproducer (log $shown_log)"
  else
    found=$((found + 1))
    echo "fuzz $name: stopped with status $status (log $shown_log)"
  fi
done

if [ "$found" -eq 0 ]; then
  echo "fuzz: ${#names[@]} targets, ${seconds} s each, no finding"
else
  echo "fuzz: $found of ${#names[@]} targets found something;" \
    "build-fuzz/fuzz_NAME REPRODUCER runs one again"
  exit 1
fi
