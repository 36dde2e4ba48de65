#!/bin/bash
# The linter (tools/lint.sh) reports a finding planted in a product file of
# each compile database, and fails when clang-tidy itself fails. Runs on a
# copy of the tree with a few named files, never the whole tree.
#   lint_test.sh SOURCE_DIR
set -uo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

# The copy: the sources, and each compile database with its paths moved
# into the copy (the linter makes a database that is missing).
tree=$work/tree
mkdir -p "$tree"
(cd "$source" && find . -mindepth 1 -maxdepth 1 ! -name build ! -name .git -exec cp -a {} "$tree/" \;)
for db in native windows fuzz; do
  [ -f "$source/build/$db/compile_commands.json" ] || continue
  mkdir -p "$tree/build/$db"
  sed "s|$source|$tree|g" "$source/build/$db/compile_commands.json" >"$tree/build/$db/compile_commands.json"
  [ -d "$source/build/$db/generated" ] && cp -a "$source/build/$db/generated" "$tree/build/$db/"
done

# One product file of each database, a finding of one check planted at its
# end (formatted, so that only clang-tidy has something to say).
declare -A planted=([native]=core/scale_rect.cpp [windows]=runtime/high_contrast.cpp
  [fuzz]=fuzz/density_fuzzer.cpp)
for db in native windows fuzz; do
  printf '\nint* PlantedFinding%s() { return 0; }\n' "$db" >>"$tree/${planted[$db]}"
done
(cd "$tree" && tools/lint.sh "${planted[@]}") >"$work/planted" 2>&1
result=$?
check "planted findings fail the lint" [ $result -eq 1 ]
for db in native windows fuzz; do
  check "the finding in ${planted[$db]} ($db database) is reported" \
    grep -qE "^${planted[$db]}:[0-9]+:[0-9]+: warning: .*\[modernize-use-nullptr\]" "$work/planted"
done
[ $failures -eq 0 ] || cat "$work/planted"

# A clang-tidy that fails on every file, saying why on its error stream.
mkdir -p "$work/bin"
cat >"$work/bin/clang-tidy-22" <<'FAKE'
#!/bin/sh
echo "error: unable to run (a stand-in that always fails)" >&2
exit 1
FAKE
chmod +x "$work/bin/clang-tidy-22"
for db in native windows fuzz; do
  cp "$source/${planted[$db]}" "$tree/${planted[$db]}"
done
(cd "$tree" && PATH=$work/bin:$PATH tools/lint.sh "${planted[@]}") >"$work/failing" 2>&1
result=$?
check "a clang-tidy that fails fails the lint" [ $result -ne 0 ]
check "no clean is claimed then" bash -c "! grep -q 'lint: clean' '$work/failing'"
check "each failure is named with what clang-tidy said" \
  [ "$(grep -c 'stand-in that always fails' "$work/failing")" -eq 3 ]
[ $result -ne 0 ] || cat "$work/failing"

# A clang-tidy whose run on one file ends without a word, taking its runner
# with it (as a kill would): fewer files went through than were queued.
cat >"$work/bin/clang-tidy-22" <<'FAKE'
#!/bin/sh
case "$*" in *density_fuzzer*) kill -9 $PPID ;; esac
exit 0
FAKE
(cd "$tree" && PATH=$work/bin:$PATH tools/lint.sh "${planted[@]}") >"$work/lost" 2>&1
result=$?
check "a file lost from clang-tidy's queue fails the lint" [ $result -ne 0 ]
check "the loss is said" grep -q "ran on [0-9] of the 3 files" "$work/lost"
[ $result -ne 0 ] || cat "$work/lost"

[ $failures -eq 0 ]
