# Sourced: start_xvfb WxH starts a private virtual display and exports
# DISPLAY; stop_xvfb ends it.
start_xvfb() {
  local size=$1 fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  TORVANE_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

stop_xvfb() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${TORVANE_XVFB_PID:-}" ]; then
    kill "$TORVANE_XVFB_PID" >/dev/null 2>&1 || true
    wait "$TORVANE_XVFB_PID" 2>/dev/null || true
  fi
}
