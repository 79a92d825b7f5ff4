#!/usr/bin/env bash
# Lays out the folder that escape-server serves for the browser build, and reports its sizes.
#   make_site.sh BIN_DIR SITE_DIR SOURCE_ROOT
# SITE_DIR gets index.html, the web app manifest and the service worker (sw.js), escape.js/.wasm/
# .data from BIN_DIR, the pictures and sounds of assets/ (the JSON is inside escape.data) and a
# copy of server/ (the data document); site_lists.mjs writes the build's version and files into
# the page and the worker.
# Every file that compresses gets FILE.gz beside it (gzip -9), and FILE.br too where brotli is
# installed; escape-server sends a copy in the file's place to a browser that accepts it.
set -euo pipefail
bin=$1 site=$2 root=$3
rm -rf "$site.new"
mkdir -p "$site.new/assets"
cp "$root/apps/web/index.html" "$root/apps/web/manifest.webmanifest" "$root/apps/web/sw.js" "$site.new/"
cp "$bin/escape.js" "$bin/escape.wasm" "$bin/escape.data" "$site.new/"
cp -R "$root/assets/." "$site.new/assets/"
find "$site.new/assets" -name '*.json' -delete
cp -R "$root/server/." "$site.new/"
# The build's version and file list into the page and the service worker.
node "$root/apps/web/site_lists.mjs" "$site.new" "$root/assets"

# Compressed copies of the files that are not compressed already, kept only where they save
# something. Written after the files, so never older than them (the server skips older copies).
have_brotli=$(command -v brotli || true)
while IFS= read -r -d '' f; do
  case ${f,,} in
    *.html|*.js|*.mjs|*.wasm|*.data|*.json|*.txt|*.svg|*.css|*.wav|*.ico|*.webmanifest) ;;
    *) continue ;;
  esac
  size=$(stat -c %s "$f")
  gzip -9 -n -c "$f" > "$f.gz"
  [ "$(stat -c %s "$f.gz")" -lt "$size" ] || rm -f "$f.gz"
  if [ -n "$have_brotli" ]; then
    brotli -q 11 -c "$f" > "$f.br"
    [ "$(stat -c %s "$f.br")" -lt "$size" ] || rm -f "$f.br"
  fi
done < <(find "$site.new" -type f -print0)
rm -rf "$site"
mv "$site.new" "$site"

# Sizes: raw and as transferred, per part and in total. As transferred is what a browser that
# accepts gzip receives: the file's .gz copy where the build wrote one, else for text (the page,
# the code, the JSON, SVG pictures) its gzip -9, and a file that is compressed already (PNG, JPEG,
# MP3, Ogg) as it is. The whole site must stay under SITE_BUDGET as transferred, every stage's
# art included.
SITE_BUDGET=1500000
sent() {
  local f=$1
  if [ -f "$f.gz" ]; then stat -c %s "$f.gz"; return; fi
  case $f in
    *.png | *.jpg | *.jpeg | *.mp3 | *.ogg) stat -c %s "$f" ;;
    *) gzip -9 -c < "$f" | wc -c ;;
  esac
}
# The report goes to the terminal and, as a Markdown table, to SITE_DIR-sizes.md, which
# ./run.sh web puts into the README (tools/readme_block.sh) and tests/web checks the README against.
table="$site-sizes.md"
{
  echo "| part | raw | as transferred |"
  echo "|---|---:|---:|"
} > "$table.new"
row() {
  printf '  %-8s %10s %12s\n' "$1" "$2" "$3"
  printf '| %s | %s | %s |\n' "$1" "$2" "$3" >> "$table.new"
}
human() { numfmt --to=iec --suffix=B "$1"; }
total_raw=0 total_sent=0
echo "web build sizes (raw, as transferred):"
for part in html js wasm data pictures sounds other; do
  case $part in
    html) mapfile -d '' files < <(find "$site" -maxdepth 1 -name '*.html' -print0) ;;
    js) files=("$site/escape.js") ;;
    wasm) files=("$site/escape.wasm") ;;
    data) files=("$site/escape.data") ;;
    pictures) mapfile -d '' files < <(find "$site/assets" -type f \( -name '*.svg' -o -name '*.png' -o -name '*.jpg' \) -print0) ;;
    sounds) mapfile -d '' files < <(find "$site/assets" -type f \( -name '*.mp3' -o -name '*.ogg' -o -name '*.wav' \) -print0) ;;
    other) mapfile -d '' files < <(find "$site" -type f ! -name '*.gz' ! -name '*.br' ! -path "$site/assets/*" ! -name '*.html' \
                                      ! -name 'escape.js' ! -name 'escape.wasm' ! -name 'escape.data' -print0) ;;
  esac
  raw=0 sent_bytes=0
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    raw=$((raw + $(stat -c %s "$f")))
    sent_bytes=$((sent_bytes + $(sent "$f")))
  done
  label=$part
  [ "$part" = data ] && label="json"   # the scene and templates packed in escape.data
  row "$label" "$(human $raw)" "$(human $sent_bytes)"
  total_raw=$((total_raw + raw)) total_sent=$((total_sent + sent_bytes))
done
row total "$(human $total_raw)" "$(human $total_sent)"
mv "$table.new" "$table"
echo "site: $site"
if [ "$total_sent" -gt "$SITE_BUDGET" ]; then
  echo "make_site.sh: the site is $total_sent bytes as transferred, over its budget of $SITE_BUDGET" >&2
  exit 1
fi
