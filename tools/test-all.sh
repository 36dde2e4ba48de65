#!/bin/bash
# Installs what is missing, builds the three builds and runs every test tier:
#   unit (native), win (Windows test programs under Wine), e2e (Torvane.scr);
# then the unit tier under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzzer for 30 seconds, and the linters.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh || exit 1
jobs=$(nproc)

build() {
  cmake --preset "$1" -G Ninja >/dev/null && cmake --build --preset "$1" -j "$jobs"
}
build native || exit 1
build windows || exit 1
# The product again with a second compiler for the Windows target (clang,
# warnings as errors), so the code is not held to what one compiler takes.
# Torvane.scr only: the test programs would add two minutes on two cores.
build windows-clang || exit 1

status=0
step() {
  echo "=== $*"
  "$@" || { echo "=== FAILED: $*"; status=1; }
}
step ctest --preset native -j "$jobs"
step ctest --preset windows -j "$jobs"
step tools/sanitize.sh
step tools/fuzz.sh 30
step tools/lint.sh
[ $status -eq 0 ] && echo "all test tiers passed" || echo "some tests FAILED"
exit $status
