#!/bin/bash
# Redraws the pictures of the Japanese user's guide (docs/images/) from the
# real program: builds Torvane.scr, then runs it under Wine on a virtual
# display with the Japanese system code page and photographs the settings
# dialog and the saver at work. Run it again whenever what they show changes.
#   tools/guide-pictures.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
images=$root/docs/images

if [ -z "${TORVANE_TEST_WORK:-}" ]; then
  tools/install-deps.sh || exit 1
  cmake --preset windows -G Ninja >/dev/null && cmake --build --preset windows -j "$(nproc)" || exit 1
  prefix=$root/build/windows/wine-prefix
  [ -f "$prefix/system.reg" ] || tools/wine/prepare-prefix.sh "$prefix" || exit 1
  # Again, inside a copy of the prefix on a display of its own, as a Japanese system.
  exec tools/wine/run-isolated.sh --prefix "$prefix" --lang ja_JP.UTF-8 -- "$0"
fi

source tools/wine/desktop.sh
work=$TORVANE_TEST_WORK
mkdir -p "$work/program" "$images"
cp build/windows/Torvane.scr "$work/program/"
scr=$work/program/Torvane.scr
draw_desktop "$work/desktop.png"
show_desktop "$work/desktop.png"
wineserver -p

# Waits for a shown window with this exact title; prints its X id.
wait_window() {
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no window titled $1" >&2
  return 1
}

# Keeps a picture without the time stamps ImageMagick would add, so an
# unchanged picture stays the same file, compressed as far as PNG goes
# (quality 95: zlib level 9, each row's filter chosen; the pixels are the same).
keep() {
  convert "$1" -strip -quality 95 "$images/$2" && echo "picture: docs/images/$2"
}

# The settings dialog, with the mouse over its live sample.
wine "$scr" /c &
dialog=$!
id=$(wait_window "Torvaneの設定") || exit 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 190)) $((Y + 110))
sleep 1.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/dialog.png"
keep "$work/dialog.png" settings-dialog.png || exit 1
kill "$dialog"
wait "$dialog" 2>/dev/null

# The saver two seconds after it started, at half size.
wine "$scr" /s &
saver=$!
wait_window Marzul_Main >/dev/null || exit 1
sleep 2
import -window root "$work/saver.png"
convert "$work/saver.png" -resize 50% "$work/saver-half.png"
keep "$work/saver-half.png" saver-at-work.png || exit 1
xdotool mousemove 500 400 click 1
wait "$saver"
kill "$TORVANE_DESKTOP_PID" 2>/dev/null
exit 0
