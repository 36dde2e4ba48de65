# How the test command runs its steps: each one timed, and a failed one
# remembered while the command goes on, so that it ends failed. Sourced by
# tools/test-all.sh; tests/unit/steps_test.sh holds it to that.
#
#   step CMD...          CMD in the foreground, its time printed after it
#   alongside DIR STEPS CMD...
#                        the function STEPS in a process of its own, in the
#                        idle scheduling class, while CMD runs as a step; then
#                        STEPS' logs (in a fresh DIR) and failures
#   beside CMD...        (within STEPS) CMD into DIR/N.log with its time; a
#                        failure is listed in DIR/failed.txt
#
# `status` is 1 once a step has failed.

status=0

step() {
  local start=$SECONDS result=0
  echo "=== $*"
  "$@" || result=$?
  [ $result -eq 0 ] || { echo "=== FAILED: $*"; status=1; }
  echo "=== $* took $((SECONDS - start)) s"
  return $result
}

alongside() {
  local dir=$1 steps=$2 pid
  shift 2
  # Cleared first, so that a process beside that never starts leaves no old
  # list of failures to be read as its own.
  rm -rf "$dir"
  (
    # This process and all it starts: the idle class where the system has
    # it, else the lowest priority.
    chrt --idle -p 0 $BASHPID >/dev/null 2>&1 || renice -n 19 -p $BASHPID >/dev/null
    beside_dir=$dir
    beside_count=0
    mkdir -p "$dir"
    : >"$dir/failed.txt"
    "$steps"
  ) &
  pid=$!
  step "$@"
  wait "$pid"
  beside_report "$dir"
}

beside() {
  beside_count=$((beside_count + 1))
  local log=$beside_dir/$beside_count.log start=$SECONDS
  echo "=== $*" >"$log"
  "$@" >>"$log" 2>&1 || echo "$*" >>"$beside_dir/failed.txt"
  echo "=== $* took $((SECONDS - start)) s (beside the Wine tiers)" >>"$log"
}

beside_report() {
  local dir=$1 log failed
  while read -r log; do
    cat "$log"
  done < <(find "$dir" -maxdepth 1 -name '*.log' | sort -V)
  # A process that ran beside and left no list of failures failed as well.
  if [ ! -f "$dir/failed.txt" ]; then
    echo "=== FAILED: the steps beside the Wine tiers left no list of failures"
    status=1
    return
  fi
  while read -r failed; do
    echo "=== FAILED: $failed"
    status=1
  done <"$dir/failed.txt"
}
