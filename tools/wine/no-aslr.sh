# shellcheck shell=bash
# Sourced first by every script that starts Wine: runs the script again
# without address-space randomisation, which its Wine processes inherit.
# Debian's Wine 8 has no preloader to reserve the fixed address of the shared
# user data before the C library is mapped; with randomisation a library now
# and then lands there and Wine dies before the program runs ("failed to map
# the shared user data: c0000018").
#   source tools/wine/no-aslr.sh "$@"
if (((0x$(cat /proc/self/personality) & 0x0040000) == 0)); then
  exec setarch "$(uname -m)" -R "$0" "$@"
fi
