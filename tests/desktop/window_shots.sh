#!/usr/bin/env bash
# The desktop game's --script takes its screenshots of the window, the same pictures as
# escape-headless at the window's size:
#   window_shots.sh ESCAPE HEADLESS SERVER SERVER_ROOT SCRIPT
# Both play SCRIPT against one escape-server on fresh stores; every NAME.png the headless run
# writes must be written by the window too, byte for byte. The window opens on SDL's offscreen
# video driver (no display needed) at its first size, 450 x 800, without sound.
set -u
source "$(dirname "$0")/../server_start.sh"
escape=$1 headless=$2 server=$3 root=$4 script=$5
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && { kill $pid 2>/dev/null; wait $pid 2>/dev/null; }; rm -rf "$work"' EXIT
start_server "$server" "$root" "$work/server.log"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$escape" --data-host "$host" --save "$work/window.sqlite" \
  --shots "$work/window" --script "$script" > "$work/window.log" 2>&1 || { echo "escape --script failed:"; cat "$work/window.log"; exit 1; }
"$headless" --data-host "$host" --screen 450x800 --shots "$work/headless" "$script" > "$work/headless.log" 2>&1 ||
  { echo "escape-headless failed:"; cat "$work/headless.log"; exit 1; }
shots=0
for png in "$work"/headless/*.png; do
  [ -e "$png" ] || continue
  name=$(basename "$png")
  shots=$((shots + 1))
  [ -f "$work/window/$name" ] || { echo "the window wrote no $name"; ls "$work/window"; exit 1; }
  cmp -s "$png" "$work/window/$name" || { echo "the window's $name differs from escape-headless's"; exit 1; }
done
[ "$shots" -gt 0 ] || { echo "escape-headless wrote no screenshot"; exit 1; }
