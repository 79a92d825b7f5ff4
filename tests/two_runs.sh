#!/usr/bin/env bash
# Two runs of escape-headless on one progress store see each other's progress:
#   two_runs.sh HEADLESS SERVER SERVER_ROOT FIRST_SCRIPT SECOND_SCRIPT
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 server=$2 root=$3 first=$4 second=$5
log=$(mktemp) store=$(mktemp -u --suffix=.sqlite)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -f "$log" "$store" "$store"-wal "$store"-shm' EXIT
start_server "$server" "$root" "$log"
"$headless" --data-host "$host" --save "$store" "$first" || { echo "first run failed"; exit 1; }
"$headless" --data-host "$host" --save "$store" "$second" || { echo "second run failed"; exit 1; }
