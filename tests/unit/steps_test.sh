#!/bin/bash
# The test command's step runner (tools/steps.sh): a step that fails, in the
# foreground or beside the Wine tiers, makes the command fail, and what each
# step printed is shown in order.
#   steps_test.sh SOURCE_DIR
set -uo pipefail
source "$1/tools/steps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "PASS  $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}

# Foreground steps.
step true >"$work/out" 2>&1
check "a passing step leaves the command passing" [ $status -eq 0 ]
step sh -c 'exit 3' >"$work/out" 2>&1
result=$?
check "a failing step returns its own status" [ $result -eq 3 ]
check "a failing step fails the command" [ $status -eq 1 ]
check "a failing step is named" grep -qx "=== FAILED: sh -c exit 3" "$work/out"
step true >/dev/null
check "a later passing step does not clear the failure" [ $status -eq 1 ]

# Steps beside, run as the command runs them: in a background process.
run_beside() {
  status=0
  (
    beside_begin "$work/logs"
    for command in "$@"; do
      beside sh -c "$command"
    done
  ) &
  wait $!
  beside_report "$work/logs" >"$work/report"
}

run_beside 'echo first' 'echo second'
check "steps beside that pass leave the command passing" [ $status -eq 0 ]
check "their output is reported in order" \
  diff <(grep -v took "$work/report") <(printf '=== sh -c echo first\nfirst\n=== sh -c echo second\nsecond\n')

run_beside 'echo one' 'echo broken; exit 1' 'echo three'
check "a failing step beside fails the command" [ $status -eq 1 ]
check "the failing step beside is named" grep -qx "=== FAILED: sh -c echo broken; exit 1" "$work/report"
check "the steps after it still run" grep -qx "three" "$work/report"

# The process beside ended before it began: no list of failures at all.
status=0
rm -rf "$work/logs"
beside_report "$work/logs" >"$work/report" 2>&1
check "steps beside that never ran fail the command" [ $status -eq 1 ]

[ $failures -eq 0 ]
