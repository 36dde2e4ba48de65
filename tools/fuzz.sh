#!/bin/bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs
# each for SECONDS (default 30), all at the same time. Fails when any of
# them finds a crash, a sanitizer report or a wrong answer.
#
#   tools/fuzz.sh [SECONDS] [NAME...]     e.g. tools/fuzz.sh 600 density
#   tools/fuzz.sh --build                 builds them, runs none
#
# The committed seeds in fuzz/corpus/NAME/ are read, never written; what the
# fuzzers learn goes to build/fuzz/corpus/NAME/, so a second run starts where
# the first ended. Findings land in build/fuzz/artifacts/, logs in
# build/fuzz/logs/. Replay a finding with: build/fuzz/fuzz/fuzz_NAME FILE
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-30}
shift || true
build_only=false
[ "$seconds" = --build ] && build_only=true && seconds=0
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS] [NAME...] | --build" >&2
  exit 2
fi

# The Debian packages the build needs, installed when missing.
missing=()
for p in clang libclang-rt-14-dev cmake ninja-build googletest; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" || exit 1
fi

build=build/fuzz
# Warnings are the normal builds' and the linter's business; a new clang
# warning elsewhere must not stop the fuzzers from running.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORVANE_FUZZ=ON -DTORVANE_SANITIZE=ON -DTORVANE_WERROR=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  >/dev/null || exit 1
cmake --build "$build" --target fuzzers || exit 1
$build_only && exit 0

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for dir in fuzz/corpus/*/; do
    names+=("$(basename "$dir")")
  done
fi

mkdir -p "$build/logs" "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
pids=()
for name in "${names[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "no fuzzer named $name" >&2
    exit 2
  fi
  mkdir -p "$build/corpus/$name"
  (
    start=$SECONDS
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$name" "fuzz/corpus/$name"
    status=$?
    echo "elapsed: $((SECONDS - start))"
    exit $status
  ) >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log=$build/logs/$name.log
  if wait "${pids[$i]}"; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  time=$(sed -n 's/^elapsed: //p' "$log")
  printf '%-14s %-6s %12s runs in %4s s   (%s)\n' "$name" "$result" "${runs:-?}" "${time:-?}" "$log"
  if [ $result = FAILED ]; then
    grep -E -A4 'MISMATCH|ERROR: |runtime error|SUMMARY' "$log" | head -20 | sed 's/^/    /'
  fi
done
exit $status
