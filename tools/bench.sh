#!/bin/bash
# Builds the benchmark and runs the real saver under Wine at each screen size
# and on each layout of several monitors (one fresh virtual display per run),
# several runs per display taken in turns, and prints one table. Raw results
# are kept in build/windows/bench-results/.
#   tools/bench.sh [--runs N] [--ticks N] [--sizes "1024x768 1920x1080 ..."]
#                  [--layouts "WxH+X+Y,WxH+X+Y ..."]   (see tools/wine/run-isolated.sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=3 ticks=600 sizes="1024x768 1920x1080 2560x1440 3840x2160"
layouts="1280x1024+0+0,1024x768+1280+0 3840x2160+0+0,3840x2160+3840+0 2560x1440+0+0,2560x1440+2560+0,2560x1440+5120+0"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --ticks) ticks=$2; shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    --layouts) layouts=$2; shift 2 ;;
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

# The X screen a layout of monitors spans.
layout_size() {
  local geometry w=0 h=0
  for geometry in ${1//,/ }; do
    [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    w=$((BASH_REMATCH[1] + BASH_REMATCH[3] > w ? BASH_REMATCH[1] + BASH_REMATCH[3] : w))
    h=$((BASH_REMATCH[2] + BASH_REMATCH[4] > h ? BASH_REMATCH[2] + BASH_REMATCH[4] : h))
  done
  echo "${w}x${h}"
}
displays=()
for size in $sizes; do displays+=("--screen $size $size"); done
for layout in $layouts; do
  size=$(layout_size "$layout") || { echo "bench: layout $layout is not WxH+X+Y,..." >&2; exit 2; }
  displays+=("--monitors $layout $size")
done

for display in "${displays[@]}"; do
  size=${display##* }
  picture=$out/desktop-$size.png
  # A detailed desktop, made once per size.
  [ -f "$picture" ] || convert -size "$size" -seed 7 plasma:fractal -blur 0x1 "$picture" || exit 1
done
# Its own copy of the program: the build tree is shared and may be rebuilt
# while the runs go on.
exe=$out/bench.exe
cp "$build/bench/bench.exe" "$exe" || exit 1
for run in $(seq 1 "$runs"); do
  for display in "${displays[@]}"; do
    read -r option value size <<<"$display"
    echo "run $run/$runs on $value" >&2
    tools/wine/run-isolated.sh --prefix "$prefix" "$option" "$value" -- \
      bench/run-one.sh "$out/desktop-$size.png" "$exe" --ticks "$ticks" \
      | tee -a "$results" | grep -v '^RESULT ' >&2
  done
done
echo "results: $results" >&2
python3 bench/table.py "$results"
