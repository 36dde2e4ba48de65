#!/bin/bash
# Installs what is missing, builds the five builds (native, windows,
# windows-clang, sanitizer, fuzzers) and runs every test tier:
#   unit (native), win (Windows test programs under Wine), e2e (Torvane.scr);
# the unit tier under AddressSanitizer and UndefinedBehaviorSanitizer, each
# fuzzer for 30 seconds, and the linters. Fails when any of them fails.
#
# The Wine tiers spend most of their time waiting on the saver's own clock
# (ticks, observation windows), about 40 % of two cores busy. The work that
# only needs the processor (the other builds, the sanitizer tier, clang-tidy)
# runs beside them in the idle scheduling class: it takes what the Wine tests
# leave and gives way at once when one of them wakes, so their timing is
# theirs. The fuzzers run after it, alone, so that their 30 seconds are
# 30 seconds of processor.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh || exit 1
jobs=$(nproc)
logs=build/test-all
source tools/steps.sh

build() {
  cmake --preset "$1" -G Ninja >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

# The steps beside the Wine tiers, one after another, each into a log of its
# own with its time. Twice as many jobs as processors, so that the gaps the
# Wine tests leave on either one always find work.
steps_beside() {
  jobs=$((jobs * 2))
  export JOBS=$jobs
  beside build native
  beside ctest --preset native -j "$jobs"
  # The product again with a second compiler for the Windows target (clang,
  # warnings as errors), so the code is not held to what one compiler takes.
  # Torvane.scr only: the test programs would add two minutes on two cores.
  beside build windows-clang
  beside tools/sanitize.sh
  beside tools/fuzz.sh --build
  beside tools/lint.sh
}

step build windows || exit 1
alongside "$logs" steps_beside ctest --preset windows -j "$jobs"
step tools/fuzz.sh 30
[ $status -eq 0 ] && echo "all test tiers passed" || echo "some tests FAILED"
exit $status
