#!/bin/bash
# Installs what is missing, builds both builds and runs every test tier:
#   unit (native), win (Windows test programs under Wine), e2e (Torvane.scr).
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

status=0
ctest --preset native -j "$jobs" || status=1
ctest --preset windows -j "$jobs" || status=1
[ $status -eq 0 ] && echo "all test tiers passed" || echo "some tests FAILED"
exit $status
