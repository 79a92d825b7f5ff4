#!/usr/bin/env bash
# A fresh progress store plays every stage in order, each entered from its own cell on the stage
# select once the stage before it is cleared: one escape-headless run per stage's clear script
# on the one store (the scripts' own .store seeds are not used), against escape-server.
#   stages_in_order.sh HEADLESS SERVER SERVER_ROOT SCRIPTS_DIR
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 server=$2 root=$3 scripts=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -rf "$work"' EXIT
start_server "$server" "$root" "$work/server.log"
store=$work/progress.sqlite
for n in $(seq 0 15); do
  script=$scripts/stage${n}_clear.script
  [ "$n" = 1 ] && script=$scripts/stage1_from_cell.script  # stage1_clear plays stage 0 first
  if ! "$headless" --data-host "$host" --save "$store" --shots "$work/shots" "$script"; then
    echo "stage $n: $(basename "$script") failed on the store the stages before it left"
    exit 1
  fi
  if ! [ "$(sqlite3 "$store" "SELECT value FROM kv WHERE key = 'data_clear[$n]'")" = 1 ]; then
    echo "stage $n: not recorded as cleared"
    exit 1
  fi
done
echo "stages 0 to 15 cleared in order on one store"
