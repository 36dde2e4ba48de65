#!/bin/bash
# Runs one test command in its own copy of the prepared prefix, on its own
# virtual display, under the given locale (which sets Wine's system code
# page: C.UTF-8 gives 1252, ja_JP.UTF-8 gives 932), at the given system DPI
# (96 is 100 %, 144 is 150 %, ...).
#   run-isolated.sh --prefix DIR [--lang L] [--screen WxH | --monitors LAYOUT] [--dpi N] -- COMMAND...
# LAYOUT is WxH+X+Y,WxH+X+Y,... in X screen coordinates, the first monitor
# primary, for example 1280x1024+0+0,1024x768+1280+0 (two side by side).
# Wine then reads the monitors from Xinerama, and never again while it runs;
# a layout of one monitor keeps Wine's RandR instead, so that a program can
# change the display mode (ChangeDisplaySettingsEx, up to 1600x1200).
# The command finds the X screen's size in TORVANE_TEST_SCREEN, the layout,
# if any, in TORVANE_TEST_MONITORS and the DPI in TORVANE_TEST_DPI.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/no-aslr.sh" "$@"
template= lang=C.UTF-8 screen=1024x768 monitors= dpi=96
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) template=$2; shift 2 ;;
    --lang) lang=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --monitors) monitors=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "run-isolated: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -d "$template" ] || { echo "run-isolated: no prefix at $template" >&2; exit 2; }
[[ $dpi =~ ^[1-9][0-9]*$ ]] || { echo "run-isolated: --dpi wants a number, not $dpi" >&2; exit 2; }

work=$(mktemp -d /tmp/torvane-test.XXXXXX)
# Hard links keep the copy cheap; files Wine rewrites in place are real copies.
cp -al "$template" "$work/prefix"
for f in "$template"/*.reg; do cp --remove-destination "$f" "$work/prefix/"; done
find "$work/prefix/drive_c/windows" -maxdepth 1 -name '*.ini' | while read -r f; do
  cp --remove-destination "$template/drive_c/windows/$(basename "$f")" "$f"
done
# The system DPI Wine reports is the user's LogPixels; the prepared prefix
# has none, which means 96. Written before Wine starts, so it holds from the
# first program on.
if [ "$dpi" != 96 ]; then
  sed -i '/^\[Control Panel\\\\Desktop\]/a "LogPixels"=dword:'"$(printf '%08x' "$dpi")" \
    "$work/prefix/user.reg"
fi

export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export LANG=$lang LC_ALL=$lang
source "$here/xvfb.sh"
if [[ $monitors == *,* ]]; then
  # With RandR (Wine's default) a Xinerama display shows as one monitor.
  sed -i '/^\[Software\\\\Wine\\\\X11 Driver\]/a "UseXRandR"="N"' "$WINEPREFIX/user.reg"
  grep -q '^"UseXRandR"="N"' "$WINEPREFIX/user.reg" || { echo "run-isolated: no X11 Driver key" >&2; exit 2; }
fi
if [ -n "$monitors" ]; then
  start_monitors "$monitors" || { stop_xvfb; rm -rf "$work"; exit 2; }
  screen=$monitors_size
else
  start_xvfb "$screen" || { stop_xvfb; rm -rf "$work"; exit 2; }
fi
export TORVANE_TEST_WORK=$work TORVANE_TEST_SCREEN=$screen TORVANE_TEST_MONITORS=$monitors
export TORVANE_TEST_DPI=$dpi

# The command's Linux process id goes with it (exec keeps it, through wine's
# own execs too), so a Windows program can find its page faults in /proc.
sh -c 'export TORVANE_UNIX_PID=$$; exec "$@"' command "$@"
status=$?

stop_xvfb
rm -rf "$work"
exit $status
