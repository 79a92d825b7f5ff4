#!/usr/bin/env bash
# Runs one playthrough script through escape-headless against escape-server on a free port:
#   run_script.sh HEADLESS SERVER SERVER_ROOT SCRIPT [SHOTS_DIR]
# (SHOTS_DIR: where its screenshots are kept; without it they go with the run's folder).
# NAME.status beside the script holds the exit status it must end with (default 0);
# NAME.offline beside it runs the script with no data server at all; NAME.transcript beside it
# lists texts (one a line) that must each appear in the run's transcript; NAME.store beside it
# seeds the progress store the run starts on, one "KEY VALUE" a line (for example "data_open[5] 1";
# the record's "check" key is added), so that a script can start on a stage that is already open.
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 server=$2 root=$3 script=$4 shots=${5:-}
base=${script%.script}
expected=0
[ -f "$base.status" ] && expected=$(tr -d '[:space:]' < "$base.status")

# Everything this run makes lives in one folder of its own, removed when it ends.
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -rf "$work"' EXIT

host=127.0.0.1:1
if [ ! -f "$base.offline" ]; then
  start_server "$server" "$root" "$work/server.log"
fi

save=()
if [ -f "$base.store" ]; then
  store=$work/progress.sqlite
  sql=$(
    echo "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
    echo "INSERT INTO kv VALUES ('check', 1), ('data_volume', 1.0), ('data_open[0]', 1);"
    while read -r key value; do
      [ -z "$key" ] && continue
      case "$key" in \#*) continue ;; esac
      if ! [[ "$key" =~ ^[a-z_]+(\[[0-9]+\])?$ && "$value" =~ ^-?[0-9]+(\.[0-9]+)?$ ]]; then
        echo "$(basename "$base").store: not a KEY VALUE line: $key $value" >&2; exit 1
      fi
      echo "INSERT OR REPLACE INTO kv VALUES ('$key', $value);"
    done < "$base.store"
  ) || exit 1
  sqlite3 "$store" <<< "$sql" || { echo "$(basename "$base").store: cannot seed the store"; exit 1; }
  save=(--save "$store")
fi

transcript=$work/transcript.jsonl
"$headless" --data-host "$host" "${save[@]}" --shots "${shots:-$work/shots}" --transcript "$transcript" "$script"
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "$(basename "$script"): exit status $status, expected $expected"
  exit 1
fi
if [ -f "$base.transcript" ]; then
  while IFS= read -r want; do
    [ -z "$want" ] && continue
    if ! grep -qF -- "$want" "$transcript"; then
      echo "$(basename "$script"): the transcript has no line with: $want"
      exit 1
    fi
  done < "$base.transcript"
fi
