#!/usr/bin/env bash
# The progress store survives a game killed at any moment. Each round kills two games with
# SIGKILL: one during the very first save of a new store (0 to 12 ms after its -wal appears),
# and one switching the sound again and again on a store that already has a record (every switch
# saves the whole record), at a random moment. After each kill the store passes SQLite's
# integrity check and holds one whole record (every key, from one save) or none at all.
#   store_crash.sh HEADLESS SERVER SERVER_ROOT ROUNDS
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 server=$2 root=$3 kills=${4:-50}
work=$(mktemp -d)
# A killed game cannot remove its own temporary folder: every game's goes under $work, removed
# at the end.
export TMPDIR=$work
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -rf "$work"' EXIT
start_server "$server" "$root" "$work/server.log"

script=$work/toggle.script
{
  echo "wait-until state 2000 10"
  for _ in $(seq 1 2000); do
    echo "tap INPUT_BUTTON_SOUND_ON"
    echo "tap INPUT_BUTTON_SOUND_OFF"
  done
} > "$script"

# A whole record or none in the store at $1; $2 names the kill in messages, $3 is "new" for a
# store that only the killed game's first save can have written. Sets found to whole or none.
check_store() {
  local file=$1 what=$2 kind=$3
  found=none
  [ -f "$file" ] || return 0
  local check keys volume
  check=$(sqlite3 "$file" "PRAGMA integrity_check;" 2>&1)
  if [ "$check" != "ok" ]; then
    echo "$what: integrity check: $check"; exit 1
  fi
  keys=$(sqlite3 "$file" "SELECT count(*) FROM sqlite_schema WHERE name = 'kv';" 2>&1)
  [ "$keys" = "1" ] && keys=$(sqlite3 "$file" "SELECT count(*) FROM kv;" 2>&1)
  [ "$keys" = "0" ] && return 0
  if [ "$keys" != "95" ]; then
    echo "$what: the store holds $keys keys, not a whole record of 95"; exit 1
  fi
  found=whole
  volume=$(sqlite3 "$file" "SELECT value FROM kv WHERE key = 'data_volume';")
  case "$volume" in 0.0|1.0) ;; *) echo "$what: data_volume is '$volume'"; exit 1 ;; esac
  if [ "$kind" = new ]; then
    local first
    first=$(sqlite3 "$file" "SELECT group_concat(key || '=' || value, ' ') FROM kv
      WHERE key IN ('check', 'data_open[0]', 'data_volume') ORDER BY key;")
    if [ "$first" != "check=1 data_open[0]=1 data_volume=1.0" ]; then
      echo "$what: the first record holds $first"; exit 1
    fi
  fi
}

store=$work/progress.sqlite
fresh=$work/fresh.sqlite
first_whole=0 first_none=0
RANDOM=4242
for n in $(seq 1 "$kills"); do
  # The first save of a new store.
  rm -f "$fresh" "$fresh"-wal "$fresh"-shm "$fresh"-journal
  "$headless" --data-host "$host" --save "$fresh" "$script" > /dev/null 2>&1 &
  game=$!
  # The store makes its -wal as it opens, a few milliseconds before the game's first save: a
  # kill up to 12 ms later lands before, inside or just after that save.
  while [ ! -e "$fresh-wal" ] && kill -0 "$game" 2>/dev/null; do :; done
  sleep "0.0$(printf '%02d' $(( RANDOM % 12 )))"
  kill -KILL "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  check_store "$fresh" "kill $n during a first save" new
  if [ "$found" = whole ]; then first_whole=$((first_whole + 1)); else first_none=$((first_none + 1)); fi

  # A later save of a store with a record.
  "$headless" --data-host "$host" --save "$store" "$script" > /dev/null 2>&1 &
  game=$!
  # The loading screen passes in about a tenth of a second of real time; most kills land among
  # the saves that follow (about a thousand a second).
  sleep "$(( RANDOM % 2 )).$(printf '%03d' $(( RANDOM % 1000 )))"
  kill -KILL "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  check_store "$store" "kill $n during later saves" old
done
echo "store_crash: $kills kills during later saves left a whole record; $kills during first saves" \
  "of new stores left a whole record $first_whole times and none $first_none times"
