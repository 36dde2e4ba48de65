# Sourced by the shell tests: check WHAT COMMAND... runs COMMAND, prints
# PASS or FAIL with WHAT, and counts the failures in $failures.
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
