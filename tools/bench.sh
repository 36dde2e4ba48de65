#!/bin/bash
# Builds the benchmark and runs the real saver under Wine at each screen size
# (one fresh virtual display per run), several runs per size taken in turns,
# and prints one table. Raw results are kept in build/windows/bench-results/.
#   tools/bench.sh [--runs N] [--ticks N] [--sizes "1024x768 1920x1080 ..."]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=3 ticks=600 sizes="1024x768 1920x1080 2560x1440 3840x2160"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *) echo "bench: unknown option $1" >&2; exit 2 ;;
  esac
done
tools/install-deps.sh >/dev/null || exit 1
cmake --preset windows -G Ninja >/dev/null && cmake --build --preset windows --target bench || exit 1

build=$root/build/windows
prefix=$build/wine-prefix
[ -f "$prefix/system.reg" ] || tools/wine/prepare-prefix.sh "$prefix" >/dev/null || exit 1
out=$build/bench-results
mkdir -p "$out"
results=$out/results-$(date -u +%Y%m%dT%H%M%SZ).txt
: > "$results"

for size in $sizes; do
  picture=$out/desktop-$size.png
  # A detailed desktop, made once per size.
  [ -f "$picture" ] || convert -size "$size" -seed 7 plasma:fractal -blur 0x1 "$picture" || exit 1
done
# Its own copy of the program: the build tree is shared and may be rebuilt
# while the runs go on.
exe=$out/bench.exe
cp "$build/bench/bench.exe" "$exe" || exit 1
for run in $(seq 1 "$runs"); do
  for size in $sizes; do
    echo "run $run/$runs at $size" >&2
    tools/wine/run-isolated.sh --prefix "$prefix" --screen "$size" -- \
      bench/run-one.sh "$out/desktop-$size.png" "$exe" --ticks "$ticks" \
      | tee -a "$results" | grep -v '^RESULT ' >&2
  done
done
echo "results: $results" >&2
python3 bench/table.py "$results"
