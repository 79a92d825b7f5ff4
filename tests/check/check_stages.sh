#!/usr/bin/env bash
# Every built stage through escape-check: each has a solution, no dead end but those the table
# lists as intended, and its shortest solution passes as an escape-headless playthrough entered
# from the stage select on a store where the stage is open:
#   check_stages.sh CHECK HEADLESS SERVER SERVER_ROOT TABLE [ASSETS]
# A stage without a solution or with a dead end the table does not list fails with the action
# sequence that leads there. With ASSETS (the sanitizer build) each stage of the game's data
# there is checked by a process of its own, all at once, each on one thread: the undefined-
# behaviour checks keep one cache of types for all the threads of a process, and threads that
# share it wait on each other more than they work.
set -u
check=$1 headless=$2 server=$3 root=$4 table=$5 assets=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A generous time cap: a slow or busy machine must not turn a complete search into a failure.
args=(--expect "$table" --scripts "$dir" --list 5 --max-seconds 300)
if [ -z "$assets" ]; then
  "$check" "${args[@]}" || exit 1
else
  stages=$(for t in "$assets"/Prefabs/Stages/prefabStage*.json; do t=${t##*prefabStage}; echo "${t%.json}"; done | sort -n)
  [ -n "$stages" ] || { echo "no stage templates in $assets/Prefabs/Stages"; exit 1; }
  declare -A pids
  for n in $stages; do
    "$check" "${args[@]}" --stage "$n" --jobs 1 > "$dir/stage$n.report" 2>&1 &
    pids[$n]=$!
  done
  failed=0
  for n in $stages; do wait "${pids[$n]}" || failed=1; done
  for n in $stages; do cat "$dir/stage$n.report"; done
  [ "$failed" = 0 ] || exit 1
fi
found=0
for script in "$dir"/*.script; do
  [ -e "$script" ] || continue
  found=1
  "$here/../run_script.sh" "$headless" "$server" "$root" "$script" || { echo "--- $(basename "$script"):"; cat "$script"; exit 1; }
done
[ "$found" = 1 ] || { echo "escape-check wrote no solution script"; exit 1; }
