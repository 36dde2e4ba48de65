# Sourced: draw_desktop FILE draws a 1024 x 768 desktop for the saver to
# work on (the sample picture as wallpaper, two windows, a task bar);
# show_desktop FILE puts it on the display as a real X window (Wine paints
# over the root window) and sets TORVANE_DESKTOP_PID.
draw_desktop() {
  local wallpaper
  wallpaper=$(dirname "${BASH_SOURCE[0]}")/../../resources/sample.bmp
  convert "$wallpaper" -resize 1024x768! -fill '#f0f0f0' -draw 'rectangle 120,100 520,400' \
    -fill '#3070c0' -draw 'rectangle 120,100 520,124' -fill '#ffffff' -draw 'rectangle 600,300 900,600' \
    -fill '#202020' -draw 'rectangle 0,738 1024,768' "$1"
}

show_desktop() {
  display -geometry 1024x768+0+0 -borderwidth 0 "$1" &
  TORVANE_DESKTOP_PID=$!
  sleep 1.5
}
