#!/bin/bash
# The long soak: the real saver in run mode under Wine for TICKS ticks
# (default 100,000, about 34 minutes), under both system code pages at once,
# each on its own display in its own copy of the prefix. The CI run of the
# same test is e2e.soak (10,000 ticks).
#
#   tools/soak.sh [TICKS]
#
# Builds in build/soak (SOAK_BUILD_DIR to change it) with a Wine prefix of
# its own, so a run beside other work does not touch build/windows. Results
# and screenshots land in BUILD/artifacts/e2e/soak/cpCODEPAGE/, the whole
# output in BUILD/artifacts/e2e/soak/cpCODEPAGE.log.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
ticks=${1:-100000}
if ! [[ $ticks =~ ^[0-9]+$ ]] || [ "$ticks" -lt 2000 ]; then
  echo "usage: tools/soak.sh [TICKS]   (at least 2000: three samples, the fewest that show a climb)" >&2
  exit 2
fi
# Wine wants the prefix as an absolute path.
build=$(realpath -m "${SOAK_BUILD_DIR:-build/soak}")

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" --target Torvane process_probe titled_window || exit 1
# A prefix is made once; delete BUILD/wine-prefix to have it made afresh.
if [ ! -f "$build/wine-prefix/system.reg" ]; then
  tools/wine/prepare-prefix.sh "$build/wine-prefix" || exit 1
fi

logs=$build/artifacts/e2e/soak
mkdir -p "$logs"
export TORVANE_SOAK_TICKS=$ticks
echo "soak: $ticks ticks under code pages 1252 and 932 (about $((ticks / 3000)) minutes)"
pids=()
for codepage in 1252 932; do
  lang=C.UTF-8
  [ "$codepage" = 932 ] && lang=ja_JP.UTF-8
  tools/wine/run-isolated.sh --prefix "$build/wine-prefix" --lang "$lang" -- \
    /usr/bin/python3 tests/e2e/test_soak.py --build-dir "$build" --codepage "$codepage" \
    >"$logs/cp$codepage.log" 2>&1 &
  pids+=($!)
done
status=0
for i in 0 1; do
  wait "${pids[$i]}" || status=1
done
for codepage in 1252 932; do
  echo "== cp$codepage"
  grep -E '^(FAIL|PASS  (GDI|USER|kernel|private))|^  (start|warm|end) |ticks in|^[0-9]+ passed' \
    "$logs/cp$codepage.log"
done
exit $status
