#!/bin/bash
# The test command's step runner (tools/steps.sh): a step that fails, in the
# foreground or beside the Wine tiers, makes the command fail, and what each
# step printed is shown in order.
#   steps_test.sh SOURCE_DIR
set -uo pipefail
source "$1/tools/steps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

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

# Steps beside a foreground step, as the command runs them. The failing one
# ends after the foreground step: its failure must still be waited for.
failing() {
  beside sh -c 'echo one'
  beside sh -c 'sleep 0.5; echo broken; exit 1'
  beside sh -c 'echo three'
}
passing() {
  beside sh -c 'echo first'
  beside sh -c 'echo second'
}
run_alongside() {
  status=0
  alongside "$work/logs" "$1" true >"$work/report"
}

run_alongside failing
check "a failing step beside fails the command" [ $status -eq 1 ]
check "the failing step beside is named" grep -qx "=== FAILED: sh -c sleep 0.5; echo broken; exit 1" "$work/report"
check "the steps after it still run" grep -qx "three" "$work/report"

# After a run of three, a run of two: only its own logs, in order.
run_alongside passing
check "steps beside that pass leave the command passing" [ $status -eq 0 ]
check "their output is reported in order, after the foreground step" \
  diff <(grep -v took "$work/report") <(printf '=== true\n=== sh -c echo first\nfirst\n=== sh -c echo second\nsecond\n')

# They give way to the foreground: the idle class, or where the system
# refuses it the lowest priority.
priority() { beside sh -c 'chrt -p $$; ps -o ni= -p $$'; }
run_alongside priority
check "steps beside run in the idle class or at the lowest priority" \
  grep -qE "SCHED_IDLE|^ *19$" "$work/report"

# The same in a fresh shell, which no earlier case made idle: the steps beside
# get the class, the foreground step and the shell that runs them keep
# theirs. The shell first leaves any idle class it inherited (the test
# command runs this tier beside the Wine tiers, in that class).
bash -c '
  chrt --other -p 0 $$ 2>/dev/null
  source "$1/tools/steps.sh"
  class() { echo "$1 $(ps -o cls=,ni= -p "$2")"; }
  probe() { beside bash -c "$(declare -f class); class beside \$\$"; }
  class before $$
  alongside "$2/fresh-logs" probe bash -c "$(declare -f class); class foreground \$\$"
  class after $$' fresh "$1" "$work" >"$work/fresh" 2>&1
check "in a fresh shell the shell itself is not idle (precondition)" \
  grep -qE "^before +TS +0$" "$work/fresh"
check "in a fresh shell the steps beside are idle" grep -qE "^beside +(IDL|.* 19$)" "$work/fresh"
check "in a fresh shell the foreground step keeps the shell's class" \
  grep -qE "^foreground +TS +0$" "$work/fresh"
check "in a fresh shell the shell keeps its class" grep -qE "^after +TS +0$" "$work/fresh"

# The process beside ended before it began: no list of failures at all.
status=0
rm -rf "$work/logs"
beside_report "$work/logs" >"$work/report" 2>&1
check "steps beside that never ran fail the command" [ $status -eq 1 ]

[ $failures -eq 0 ]
