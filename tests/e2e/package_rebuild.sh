#!/bin/bash
# Builds the release package again in a fresh build tree at another path and
# compares it byte for byte with the given build's: the zip, the installer
# package and their checksum files. The same sources must give the same
# package wherever and whenever they are built.
#   package_rebuild.sh SOURCE_DIR BUILD_DIR [CMAKE CONFIGURE ARGS...]
set -uo pipefail
source=$1 build=$2
shift 2
work=$(mktemp -d /tmp/torvane-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake -S "$source" -B "$work/build" -G Ninja "$@" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
# Two jobs: the other tests run beside this build.
start=$(date +%s)
cmake --build "$work/build" --target package -j 2 >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; exit 1; }
echo "second build of the package took $(($(date +%s) - start)) s"

status=0
shopt -s nullglob
packages=("$build"/Torvane-*-win64.zip)
installers=("$build"/Torvane-*-win64.msi)
[ ${#packages[@]} -eq 1 ] || { echo "expected one package in $build, found ${#packages[@]}"; exit 1; }
[ ${#installers[@]} -eq 1 ] || { echo "expected one installer in $build, found ${#installers[@]}"; exit 1; }
for file in "${packages[0]}" "${packages[0]}.sha256" "${installers[0]}" "${installers[0]}.sha256"; do
  name=$(basename "$file")
  if cmp "$file" "$work/build/$name"; then
    echo "PASS  $name: the same bytes from both builds"
  else
    echo "FAIL  $name differs between the two builds"
    status=1
  fi
done
exit $status
