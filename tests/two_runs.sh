#!/usr/bin/env bash
# Two runs of escape-headless on one progress store see each other's progress:
#   two_runs.sh HEADLESS SERVER SERVER_ROOT FIRST_SCRIPT SECOND_SCRIPT
set -u
headless=$1 server=$2 root=$3 first=$4 second=$5
log=$(mktemp) store=$(mktemp -u --suffix=.sqlite)
"$server" --host 127.0.0.1 --port 0 --root "$root" > "$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$log" "$store" "$store"-wal "$store"-shm' EXIT
host=
for _ in $(seq 1 200); do
  host=$(grep -o 'http://[0-9.]*:[0-9]*' "$log" | head -n 1 | sed 's|http://||')
  [ -n "$host" ] && break
  sleep 0.05
done
[ -n "$host" ] || { echo "escape-server did not start"; cat "$log"; exit 1; }
"$headless" --data-host "$host" --save "$store" "$first" || { echo "first run failed"; exit 1; }
"$headless" --data-host "$host" --save "$store" "$second" || { echo "second run failed"; exit 1; }
