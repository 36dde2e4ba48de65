#!/bin/bash
# Builds the native tree under AddressSanitizer and UndefinedBehaviorSanitizer
# (the `sanitize` preset) and runs the unit tier. A sanitizer report fails its test:
# the build uses -fno-sanitize-recover=all, so UBSan stops the program too.
#
#   tools/sanitize.sh [gcc|clang]     (default gcc)
#   JOBS=N tools/sanitize.sh          N compilers and tests at a time (default: nproc)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
case "${1:-gcc}" in
  gcc) export CC=gcc CXX=g++ ;;
  clang) export CC=clang CXX=clang++ ;;
  *) echo "usage: tools/sanitize.sh [gcc|clang]" >&2; exit 2 ;;
esac

# A build directory made by the other compiler is started afresh.
fresh=()
cache=build/sanitize/CMakeCache.txt
if [ -f "$cache" ]; then
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
  [ "$(realpath "$cached")" = "$(realpath "$(command -v "$CXX")")" ] || fresh=(--fresh)
fi
cmake --preset sanitize -G Ninja "${fresh[@]}" >/dev/null || exit 1
# Everything the native tree builds: the unit tier has programs besides unit_tests.
cmake --build --preset sanitize -j "${JOBS:-$(nproc)}" || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --preset sanitize -L unit -j "${JOBS:-$(nproc)}"
