# How the test command runs its steps: each one timed, and a failed one
# remembered while the command goes on, so that it ends failed. Sourced by
# tools/test-all.sh; tests/unit/steps_test.sh holds it to that.
#
#   step CMD...          CMD in the foreground, its time printed after it
#   beside_begin DIR     in the process that runs the steps beside: a fresh DIR
#   beside CMD...        CMD into DIR/N.log with its time; a failure is
#                        listed in DIR/failed.txt
#   beside_report DIR    prints the logs in order, then each failure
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

beside_begin() {
  beside_dir=$1
  beside_count=0
  rm -rf "$beside_dir"
  mkdir -p "$beside_dir"
  : >"$beside_dir/failed.txt"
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
