#!/usr/bin/env bash
# The tap-target audit of every built stage and every screen through escape-check: every live
# target at least 48 dp on its short side, over at least 80 % of the picture it stands for and
# clear of every other target, but for the faults the table lists as intended:
#   check_targets.sh CHECK TABLE
# The report goes to a file; what broke the rules is printed.
set -u
check=$1 table=$2
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$check" --expect-targets "$table" > "$report"; then
  echo "(the whole report: $check --targets)"
  exit 1
fi
