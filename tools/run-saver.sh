#!/bin/bash
# Builds Torvane.scr and starts its test run (no switch: the full-screen
# saver with the cursor visible) under Wine. Uses the current X display when
# there is one; otherwise a virtual display, from which screenshots are left
# in build/windows/artifacts/run/, and ends it as a user would: a click ends
# the saver, the settings dialog (/c) is closed with its Cancel button.
#   tools/run-saver.sh [ARGS...]   e.g. /s, /c, or nothing for the test run
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine/no-aslr.sh" "$@"
cd "$root"
tools/install-deps.sh || exit 1
# The saver's own target: the tests and the bench are not needed to run it.
cmake --preset windows -G Ninja >/dev/null &&
  cmake --build --preset windows --target Torvane -j "$(nproc)" || exit 1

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
dialog=$(xdotool search --name "Torvaneの設定" 2>/dev/null | head -n1)
if [ -n "$dialog" ]; then
  # Cancel closes the dialog and writes nothing. Its centre in the client
  # area at 96 DPI, from Cmd_Can's design rectangle (settings/marzul_p.cpp:
  # 3840, 4140, 1335 x 375 twips); the client area starts at the first row of
  # the background's dark blue inside the window's frame.
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  frame=$shots/after-6s.png
  first_dark() { convert "$frame" -crop "$1" txt:- | grep -m1 '#00001E' | cut -d: -f1; }
  top=$(first_dark "1x${HEIGHT}+$((X + WIDTH / 2))+$Y" | cut -d, -f2)
  left=$(first_dark "${WIDTH}x1+$X+$((Y + ${top:-0}))" | cut -d, -f1)
  echo "closing the settings dialog with ｷｬﾝｾﾙ"
  xdotool mousemove $((X + ${left:-0} + 300)) $((Y + ${top:-0} + 288)) click 1
else
  xdotool mousemove 500 400 click 1
fi
# Either ends the program; give it up to 10 s.
for _ in $(seq 1 100); do
  kill -0 $saver 2>/dev/null || break
  sleep 0.1
done
if kill -0 $saver 2>/dev/null; then
  echo "still running after the click; ending it"
  kill $saver 2>/dev/null
else
  import -window root -depth 8 "$shots/after-end.png" 2>/dev/null && echo "screenshot: $shots/after-end.png"
fi
wait $saver
echo "saver ended with status $?"
kill "$TORVANE_DESKTOP_PID" 2>/dev/null
