#!/usr/bin/env bash
# Puts FILE's lines between the markers <!-- NAME --> and <!-- /NAME --> of README, in place of
# what stood there: how the tools that measure a figure write it into the README themselves.
#   readme_block.sh README NAME FILE
# Fails, changing nothing, when README lacks either marker.
set -euo pipefail
readme=$1 name=$2 file=$3
begin="<!-- $name -->" end="<!-- /$name -->"
grep -qxF "$begin" "$readme" && grep -qxF "$end" "$readme" ||
  { echo "readme_block.sh: $readme has no $begin ... $end block" >&2; exit 1; }
out=$(mktemp "$readme.XXXXXX")
trap 'rm -f "$out"' EXIT
awk -v begin="$begin" -v end="$end" -v file="$file" '
  $0 == begin { print; while ((getline line < file) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }
' "$readme" > "$out"
# Rewritten only when something changed, so that a figure that held leaves the file untouched.
if ! cmp -s "$out" "$readme"; then
  cat "$out" > "$readme"
  echo "$readme: the $name table rewritten"
fi
