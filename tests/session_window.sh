#!/usr/bin/env bash
# Recordings between escape-headless and the desktop window, on an X server of the test's own:
#   session_window.sh HEADLESS DESKTOP SERVER SERVER_ROOT SCRIPTS
# a recording escape-headless made of a script replays in the window (escape --replay) with every
# checkpoint matching; the window's own run of a script (escape --script, whose seed is 1 as
# escape-headless's unless --seed says otherwise) passes the checks of a script that meets the
# trap's random moments, and its recording replays headless with every checkpoint matching.
# Exits 77 (skipped) where no Xvfb can be started.
set -u
source "$(dirname "$0")/server_start.sh"
headless=$1 desktop=$2 server=$3 root=$4 scripts=$5
work=$(mktemp -d)
pid= xvfb=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "session_window: $*"; exit 1; }

command -v Xvfb > /dev/null || { echo "session_window: no Xvfb: skipped"; exit 77; }
exec 3> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x1400x24 > "$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "session_window: Xvfb did not start: $(cat "$work/xvfb.log"): skipped"; exit 77; }
export DISPLAY=":$(head -n 1 "$work/display")"
# No audio device, no browser: the game plays silent and a link it opens goes nowhere.
export SDL_AUDIODRIVER=dummy BROWSER=true

start_server "$server" "$root" "$work/server.log"
"$headless" --data-host "$host" --record "$work/headless.rec" "$scripts/menu_to_stage_select.script" ||
  fail "the scripted run failed"
"$desktop" --replay "$work/headless.rec" > "$work/replay.out" 2>&1 ||
  fail "the window's replay of escape-headless's recording: $(grep -v '^sound:' "$work/replay.out" | tail -n 5)"

"$desktop" --data-host "$host" --save "$work/window.sqlite" --record "$work/window.rec" \
  --script "$scripts/stage0_hints.script" > "$work/script.out" 2>&1 ||
  fail "escape --script: $(grep -v '^sound:' "$work/script.out" | tail -n 5)"
grep -qx 'seed 1' "$work/window.rec" || fail "escape --script did not take seed 1: $(grep '^seed' "$work/window.rec")"
grep -qx 'target "desktop"' "$work/window.rec" || fail "the window's recording names no desktop target"
"$headless" --replay "$work/window.rec" 2> "$work/err" || fail "the headless replay of the window's recording: $(cat "$work/err")"
echo "session_window: $(grep -c '^check ' "$work/headless.rec") and $(grep -c '^check ' "$work/window.rec") checkpoints matched"
