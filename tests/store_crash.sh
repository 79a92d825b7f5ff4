#!/usr/bin/env bash
# The progress store survives a game killed at any moment: the headless game switches the sound
# again and again (every switch saves the whole record) and is killed with SIGKILL at random
# moments; after each kill the store opens, passes SQLite's integrity check, and holds one whole
# record (every key, from one save).
#   store_crash.sh HEADLESS SERVER SERVER_ROOT KILLS
set -u
headless=$1 server=$2 root=$3 kills=${4:-50}
work=$(mktemp -d)
log=$work/server.log
"$server" --host 127.0.0.1 --port 0 --root "$root" > "$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
host=
for _ in $(seq 1 200); do
  host=$(grep -o 'http://[0-9.]*:[0-9]*' "$log" | head -n 1 | sed 's|http://||')
  [ -n "$host" ] && break
  sleep 0.05
done
[ -n "$host" ] || { echo "escape-server did not start"; exit 1; }

script=$work/toggle.script
{
  echo "wait-until state 2000 10"
  for _ in $(seq 1 2000); do
    echo "tap INPUT_BUTTON_SOUND_ON"
    echo "tap INPUT_BUTTON_SOUND_OFF"
  done
} > "$script"

store=$work/progress.sqlite
RANDOM=4242
for n in $(seq 1 "$kills"); do
  "$headless" --data-host "$host" --save "$store" "$script" > /dev/null 2>&1 &
  game=$!
  # The loading screen passes in about a tenth of a second of real time; most kills land among
  # the saves that follow (about a thousand a second).
  sleep "$(( RANDOM % 2 )).$(printf '%03d' $(( RANDOM % 1000 )))"
  kill -KILL "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  [ -f "$store" ] || continue
  check=$(sqlite3 "$store" "PRAGMA integrity_check;" 2>&1)
  if [ "$check" != "ok" ]; then
    echo "kill $n: integrity check: $check"; exit 1
  fi
  keys=$(sqlite3 "$store" "SELECT count(*) FROM kv;" 2>&1)
  if [ "$keys" != "0" ] && [ "$keys" != "95" ]; then
    echo "kill $n: the record has $keys keys, not 95"; exit 1
  fi
  volume=$(sqlite3 "$store" "SELECT value FROM kv WHERE key = 'data_volume';")
  case "$volume" in ""|0.0|1.0) ;; *) echo "kill $n: data_volume is '$volume'"; exit 1 ;; esac
done
echo "store_crash: $kills kills, the record whole after each"
