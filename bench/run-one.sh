#!/bin/bash
# One benchmark run on the current (fresh, private) display: puts a desktop
# picture on it as a real X window, which the screen DC sees, then runs the
# benchmark under Wine and passes its RESULT line through.
#   run-one.sh PICTURE BENCH.EXE [BENCH ARGS...]
set -uo pipefail
picture=$1 exe=$2
shift 2
size=${TORVANE_TEST_SCREEN:?run under tools/wine/run-isolated.sh}
display -geometry "$size+0+0" -borderwidth 0 "$picture" &
viewer=$!
# The run means nothing until the picture is on the screen.
if ! timeout 30 xdotool search --sync --onlyvisible --class display >/dev/null 2>&1; then
  echo "run-one: the desktop picture did not appear" >&2
fi
sleep 0.5
# The Linux process id goes with it: the bench reads its page faults in /proc.
sh -c 'export TORVANE_UNIX_PID=$$; exec wine "$@"' wine "$exe" "$@"
status=$?
kill "$viewer" 2>/dev/null
wait "$viewer" 2>/dev/null
exit $status
