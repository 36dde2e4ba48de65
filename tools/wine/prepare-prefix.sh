#!/bin/bash
# Makes the Wine prefix that every test of a run copies: 64-bit, no Gecko or
# Mono prompts, unmanaged windows (no 2 s wait when a window goes), no crash
# dialog, and the Japanese UI font mapped to an installed IPA font.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/no-aslr.sh" "$@"
prefix=$1
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$here/xvfb.sh"
start_xvfb 1024x768
trap stop_xvfb EXIT

wineboot -i >/dev/null 2>&1 || true
wineserver -w
# Debian's Wine does not read its own font folder (fonts-wine), so title bars
# would draw their buttons without Marlett; the prefix's font folder is read.
# Only Marlett: Wine's Tahoma has no kana or kanji, and with it a Japanese
# title on a 1252 system would show boxes where the fallback font draws it.
if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/"
fi
# regedit wants the Unicode export format: UTF-16LE with a byte-order mark.
reg="$prefix/torvane-test.reg"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/prefix.reg.txt"; } > "$reg"
wine regedit /S "$reg" >/dev/null 2>&1
wineserver -w
test -f "$prefix/system.reg"
echo "prepared $prefix"
