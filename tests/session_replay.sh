#!/usr/bin/env bash
# Recordings of the real game made by escape-headless and replayed by it:
#   session_replay.sh HEADLESS SERVER SERVER_ROOT SCRIPT
# SCRIPT's run recorded headless replays with every checkpoint matching (and its screenshots);
# the same recording with one touch moved fails at the frame of that touch; a file cut short
# replays as far as it goes; damaged, hostile and foreign files end with status 2 and a line
# that says why.
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 server=$2 root=$3 script=$4
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -rf "$work"' EXIT
fail() { echo "session_replay: $*"; exit 1; }

# expect STATUS PATTERN FILE [options]: a replay of FILE ends with STATUS and a standard error
# that matches the extended regular expression PATTERN.
expect() {
  local want=$1 pattern=$2 file=$3; shift 3
  "$headless" --replay "$file" "$@" > "$work/out" 2> "$work/err"
  local status=$?
  [ "$status" -eq "$want" ] || fail "$(basename "$file"): exit status $status, expected $want: $(cat "$work/err")"
  grep -Eq -- "$pattern" "$work/err" || fail "$(basename "$file"): standard error does not match /$pattern/: $(cat "$work/err")"
}

start_server "$server" "$root" "$work/server.log"
rec=$work/session.rec
"$headless" --data-host "$host" --record "$rec" "$script" || fail "the scripted run failed"
kill $pid; wait $pid 2>/dev/null; pid=
# Replayed with no data server, every checkpoint matching.
"$headless" --replay "$rec" --shots "$work/shots" 2> "$work/err" || fail "the replay differs: $(cat "$work/err")"
[ -s "$work/err" ] && fail "the replay said something: $(cat "$work/err")"
[ -f "$work/shots/frame-000001.png" ] || fail "no screenshot of the first checkpoint"
shots=$(ls "$work/shots" | wc -l)
checks=$(grep -c '^check ' "$rec")
[ "$shots" -gt 3 ] && [ "$shots" -le "$checks" ] || fail "$shots screenshots for $checks checkpoints"

# One touch moved: the tap on the stage select's first cell lands beside it. The replay stops at
# the frame of that touch (or the one after, where what the release set off shows).
line=$(grep -n '^p ' "$rec" | sed -n 2p | cut -d: -f1)
frame=$(tail -n +"$line" "$rec" | grep -m 1 '^check ' | cut -d' ' -f2)
sed "${line}s/.*/p 700 1270/" "$rec" > "$work/moved.rec"
expect 1 "^frame ($frame|$((frame + 1))): " "$work/moved.rec"

# Cut short inside a line: replayed as far as it goes, and said so.
head -c $(( $(stat -c %s "$rec") * 2 / 3 )) "$rec" > "$work/cut.rec"
expect 0 "stops inside line [0-9]+ \(the session was cut short\)" "$work/cut.rec"
head -c 60 "$rec" > "$work/header.rec"
expect 2 "stops inside its header" "$work/header.rec"

# Damaged, hostile and foreign files.
sed '12s/.*/p 1e30 nan/' "$rec" > "$work/absurd.rec"
expect 2 "absurd.rec: line 12: x must be a number of pixels" "$work/absurd.rec"
sed '12s/.*/f 99999999999/' "$rec" > "$work/count.rec"
expect 2 "count.rec: line 12: the frame count must be" "$work/count.rec"
sed 's/^screen .*/screen 720 1280 9/' "$rec" > "$work/fields.rec"
expect 2 "line 4: more fields than it takes" "$work/fields.rec"
printf 'escape-recording 9\nbuild "future"\n' > "$work/future.rec"
expect 2 "format version 9; this build reads version 1" "$work/future.rec"
{ printf 'escape-recording 1\nbuild "'; } > "$work/huge.rec"
truncate -s 2G "$work/huge.rec"
expect 2 "huge.rec: line 2: longer than 5 MiB" "$work/huge.rec"
head -c 4096 /dev/urandom > "$work/noise.rec"
expect 2 "noise.rec: " "$work/noise.rec"
expect 2 "cannot read $work/absent.rec" "$work/absent.rec"
echo "session_replay: $checks checkpoints matched, $shots screenshots; the moved touch failed at frame $frame"
