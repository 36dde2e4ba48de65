#!/bin/bash
# Checks the tree with clang-format (.clang-format) and clang-tidy 22
# (.clang-tidy) and fails on any finding.
#
#   tools/lint.sh [FILE...]     default: every C++ file in the tree
#   JOBS=N tools/lint.sh         clang-tidy runs N at a time (default: nproc)
#
# Portable files are checked as the native build compiles them
# (build/native/compile_commands.json), the Windows code as mingw-w64
# compiles it (build/windows/compile_commands.json, with clang targeting
# x86_64-w64-mingw32 and the mingw headers), the fuzzers as the fuzz build
# does. Headers are checked through the files that include them. Ends with
# the count of findings per file.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}

for tool in clang-format clang-tidy-22; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh)" >&2; exit 2; }
done

# The compile databases come from configuring; nothing needs building.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/compile_commands.json" ]; then
    "$@" >/dev/null || { echo "could not configure $dir" >&2; exit 1; }
  fi
}
configure build/native cmake --preset native -G Ninja
configure build/windows cmake --preset windows -G Ninja
configure build/fuzz env CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja \
  -DTORVANE_FUZZ=ON -DTORVANE_SANITIZE=ON -DTORVANE_WERROR=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# Without a database its files would silently get the format check only.
for db in native windows fuzz; do
  [ -s "build/$db/compile_commands.json" ] ||
    { echo "lint: build/$db/compile_commands.json is missing" >&2; exit 1; }
done

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi

# The source files each database compiles, relative to the tree.
listed() {
  python3 - "$1" "$root" <<'PY'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + "/") and "/build/" not in path[len(root):]:
        print(os.path.relpath(path, root))
PY
}
declare -A database
while read -r f; do database[$f]=windows; done < <(listed build/windows/compile_commands.json)
while read -r f; do database[$f]=fuzz; done < <(listed build/fuzz/compile_commands.json)
while read -r f; do database[$f]=native; done < <(listed build/native/compile_commands.json)

# What clang-tidy checks, as DB and FILE pairs in one queue for the three
# databases, the test programs first: they take the longest (gtest's bodies
# are where the analyser spends its time), so the queue does not end on one
# long file with the other processors idle.
first=()
rest=()
unbuilt=()
for f in "${files[@]}"; do
  db=${database[$f]:-}
  if [ -z "$db" ]; then
    [[ $f == *.cpp ]] && unbuilt+=("$f")
  elif [[ $f == tests/* ]]; then
    first+=("$db" "$f")
  else
    rest+=("$db" "$f")
  fi
done
# A source no build compiles cannot be checked by clang-tidy; say so.
for f in "${unbuilt[@]}"; do
  echo "lint: $f is in no compile database, so only its format is checked" >&2
done

# The mingw-w64 libstdc++ the cross compiler uses is named here, taken from
# the compiler itself, so that clang-tidy reads the very headers it compiles
# with (clang 14 did not find them: their folder is named 12-posix).
mingw_args=(--extra-arg-before=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
while read -r dir; do
  case "$dir" in
    */include/c++*) mingw_args+=("--extra-arg=-isystem$(realpath "$dir")") ;;
  esac
done < <(echo | x86_64-w64-mingw32-g++-posix -x c++ -E -v - 2>&1 |
  sed -n '/<\.\.\.> search starts/,/End of/p' | sed 's/^ //')

report=$(mktemp)
TIDY_RUNS=$(mktemp -d)
trap 'rm -rf "$report" "$TIDY_RUNS"' EXIT

# tidy DB FILE: its findings on stdout; its errors kept, and one line with
# its exit status in TIDY_RUNS/done, so that a clang-tidy that fails (a file
# it cannot parse, a crash) or never ran fails the lint.
tidy() {
  local extra=() log status
  [ "$1" = windows ] && mapfile -t extra <<<"$MINGW_ARGS"
  log=$TIDY_RUNS/$1.${2//\//_}.err
  clang-tidy-22 -p "build/$1" --quiet "${extra[@]}" "$2" 2>"$log"
  status=$?
  echo "$status $1 $2" >>"$TIDY_RUNS/done"
}
export -f tidy
MINGW_ARGS=$(printf '%s\n' "${mingw_args[@]}")
export MINGW_ARGS TIDY_RUNS
queued=$(((${#first[@]} + ${#rest[@]}) / 2))

{
  clang-format --dry-run -Werror "${files[@]}" 2>&1
  [ ${#first[@]} -eq 0 ] && [ ${#rest[@]} -eq 0 ] ||
    printf '%s\0' "${first[@]}" "${rest[@]}" | xargs -0 -P "$jobs" -n 2 bash -c 'tidy "$0" "$1"'
} | grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$root/||" |
  grep -v '^build/' | sort -u >"$report"

# clang-tidy ends with 0 on findings as on none (no check is an error):
# any other status is a failure of its own, shown with what it said.
ran=0
failed=0
if [ -f "$TIDY_RUNS/done" ]; then
  ran=$(wc -l <"$TIDY_RUNS/done")
  while read -r status db f; do
    [ "$status" = 0 ] && continue
    failed=$((failed + 1))
    echo "lint: clang-tidy-22 failed on $f ($db database, exit status $status):" >&2
    head -n 20 "$TIDY_RUNS/$db.${f//\//_}.err" | sed 's/^/  /' >&2
  done <"$TIDY_RUNS/done"
fi
if [ "$ran" -ne "$queued" ]; then
  echo "lint: clang-tidy-22 ran on $ran of the $queued files in its queue" >&2
  failed=$((failed + 1))
fi

if [ ! -s "$report" ] && [ $failed -eq 0 ]; then
  echo "lint: clean (${#files[@]} files, $queued of them through clang-tidy)"
  exit 0
fi
[ -s "$report" ] || { echo "lint: $failed failures of clang-tidy" >&2; exit 1; }
cat "$report"
echo
echo "findings per file (format, tidy):"
awk -F: '{ file = $1; if ($0 ~ /clang-format-violations/) format[file]++; else tidy[file]++; seen[file] = 1 }
  END { for (f in seen) printf "%5d %5d  %s\n", format[f], tidy[f], f }' "$report" | sort -k3
echo "$(grep -c clang-format-violations "$report") format, $(grep -vc clang-format-violations "$report") tidy findings, $failed failures of clang-tidy"
exit 1
