#!/bin/bash
# Installs what the builds and the tests need on Debian 12 (run as root, or
# with sudo available). Does nothing that is already there.
set -euo pipefail
# clang-tidy 22 (bookworm-security carries it): 14 walks every system header
# with every check, three times the time for the same findings.
packages=(
  cmake ninja-build g++ googletest clang lld libclang-rt-14-dev clang-tidy-22 clang-format
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64
  xvfb xserver-xephyr xauth x11-utils xdotool imagemagick
  locales fonts-ipafont-gothic fonts-wine python3 python3-pil
  wixl msitools osslsigncode openssl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Wine takes its system code page from the locale: ja_JP.UTF-8 gives 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
