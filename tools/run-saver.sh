#!/bin/bash
# Builds Torvane.scr and starts its test run (no switch: the full-screen
# saver with the cursor visible) under Wine. Uses the current X display when
# there is one; otherwise a virtual display, from which screenshots are left
# in build/windows/artifacts/run/. A click ends the saver.
#   tools/run-saver.sh [ARGS...]   e.g. /s, /c, or nothing for the test run
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh || exit 1
cmake --preset windows -G Ninja >/dev/null && cmake --build --preset windows -j "$(nproc)" || exit 1

prefix=$root/build/windows/wine-prefix
[ -f "$prefix/system.reg" ] || tools/wine/prepare-prefix.sh "$prefix" || exit 1
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scr=$root/build/windows/Torvane.scr

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec wine "$scr" "$@"
fi

# No display: run on a virtual one, look at it, then click to end.
source tools/wine/xvfb.sh
source tools/wine/desktop.sh
start_xvfb 1024x768
trap stop_xvfb EXIT
shots=$root/build/windows/artifacts/run
mkdir -p "$shots"
backdrop=$shots/desktop.png
draw_desktop "$backdrop"
show_desktop "$backdrop"
wine "$scr" "$@" &
saver=$!
elapsed=0
for t in 1 3 6; do
  sleep $((t - elapsed))
  elapsed=$t
  import -window root -depth 8 "$shots/after-${t}s.png" 2>/dev/null && echo "screenshot: $shots/after-${t}s.png"
done
xdotool mousemove 500 400 click 1
# A click ends the saver; a dialog (/c) stays, so give it a moment, then end it.
for _ in $(seq 1 50); do
  kill -0 $saver 2>/dev/null || break
  sleep 0.1
done
if kill -0 $saver 2>/dev/null; then
  echo "still running after the click; ending it"
  kill $saver 2>/dev/null
fi
wait $saver
echo "saver ended with status $?"
kill "$TORVANE_DESKTOP_PID" 2>/dev/null
