#!/usr/bin/env bash
# Every built stage through escape-check: each has a solution, no dead end but those the table
# lists as intended, and its shortest solution passes as an escape-headless playthrough entered
# from the stage select on a store where the stage is open:
#   check_stages.sh CHECK HEADLESS SERVER SERVER_ROOT TABLE
# A stage without a solution or with a dead end the table does not list fails with the action
# sequence that leads there.
set -u
check=$1 headless=$2 server=$3 root=$4 table=$5
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A generous time cap: a slow or busy machine must not turn a complete search into a failure.
"$check" --expect "$table" --scripts "$dir" --list 5 --max-seconds 300 || exit 1
found=0
for script in "$dir"/*.script; do
  [ -e "$script" ] || continue
  found=1
  "$here/../run_script.sh" "$headless" "$server" "$root" "$script" || { echo "--- $(basename "$script"):"; cat "$script"; exit 1; }
done
[ "$found" = 1 ] || { echo "escape-check wrote no solution script"; exit 1; }
