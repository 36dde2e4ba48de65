# Sourced: start_xvfb WxH starts a private virtual display and exports
# DISPLAY; start_monitors LAYOUT starts one with several monitors (see
# run-isolated.sh); stop_xvfb ends either.

# Starts an X server that writes its display number to fd 3 once it accepts
# clients (so parallel tests never race for a number); sets started_display.
# A loaded machine may take seconds to start one, so it is waited for until
# it reports or ends, up to 60 s; fails if it never reports.
_start_server() {
  local fdfile deadline
  fdfile=$(mktemp)
  "$@" -displayfd 3 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  started_pid=$!
  deadline=$((SECONDS + 60))
  until grep -q '^[0-9][0-9]*$' "$fdfile"; do
    if ! kill -0 "$started_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "xvfb: $1 did not start" >&2
      kill "$started_pid" 2>/dev/null
      rm -f "$fdfile"
      return 1
    fi
    sleep 0.05
  done
  started_display=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

start_xvfb() {
  _start_server Xvfb -screen 0 "${1}x24" || return 1
  TORVANE_XVFB_PID=$started_pid
  export DISPLAY=$started_display
}

# LAYOUT is WxH+X+Y[,WxH+X+Y...], the first one primary. Xvfb's own Xinerama
# puts every head at 0,0, so the monitors are the screens of a nested Xephyr
# with Xinerama, on an Xvfb host large enough for the whole layout. Sets
# monitors_size to the size of the X screen (the layout's bounding box).
start_monitors() {
  local geometry geometries w h x y width=0 height=0 args=()
  IFS=, read -ra geometries <<<"$1"
  for geometry in "${geometries[@]}"; do
    [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || {
      echo "run-isolated: monitor $geometry is not WxH+X+Y" >&2
      return 2
    }
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    # -origin places the screen that follows it.
    args+=(-origin "$x,$y" -screen "${w}x${h}")
    width=$((x + w > width ? x + w : width))
    height=$((y + h > height ? y + h : height))
  done
  start_xvfb "${width}x${height}" || return 1
  _start_server Xephyr "${args[@]}" +xinerama -ac || return 1
  TORVANE_XEPHYR_PID=$started_pid
  export DISPLAY=$started_display
  monitors_size=${width}x${height}
}

stop_xvfb() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  local pid
  for pid in ${TORVANE_XEPHYR_PID:-} ${TORVANE_XVFB_PID:-}; do
    kill "$pid" >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
  done
}
