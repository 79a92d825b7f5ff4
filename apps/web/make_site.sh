#!/usr/bin/env bash
# Lays out the folder that escape-server serves for the browser build, and prints its sizes.
#   make_site.sh BIN_DIR SITE_DIR SOURCE_ROOT
# SITE_DIR gets index.html, escape.js/.wasm/.data from BIN_DIR, the pictures and sounds of
# assets/ (the JSON is inside escape.data) and a copy of server/ (the data document).
# Every file that compresses gets FILE.gz beside it (gzip -9), and FILE.br too where brotli is
# installed; escape-server sends a copy in the file's place to a browser that accepts it.
set -euo pipefail
bin=$1 site=$2 root=$3
rm -rf "$site.new"
mkdir -p "$site.new/assets"
cp "$root/apps/web/index.html" "$site.new/"
cp "$bin/escape.js" "$bin/escape.wasm" "$bin/escape.data" "$site.new/"
cp -R "$root/assets/." "$site.new/assets/"
find "$site.new/assets" -name '*.json' -delete
cp -R "$root/server/." "$site.new/"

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

# Sizes: raw and gzip -9, per part and in total.
gz() { gzip -9 -c | wc -c; }
row() { printf '  %-8s %10s %10s\n' "$1" "$2" "$3"; }
human() { numfmt --to=iec --suffix=B "$1"; }
total_raw=0 total_gz=0
echo "web build sizes (raw, gzip -9):"
for part in html js wasm data assets; do
  case $part in
    html) files=("$site/index.html") ;;
    js) files=("$site/escape.js") ;;
    wasm) files=("$site/escape.wasm") ;;
    data) files=("$site/escape.data") ;;
    assets) mapfile -d '' files < <(find "$site/assets" -type f ! -name '*.gz' ! -name '*.br' -print0) ;;
  esac
  raw=0 zipped=0
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    raw=$((raw + $(stat -c %s "$f")))
    zipped=$((zipped + $(gz < "$f")))
  done
  label=$part
  [ "$part" = data ] && label="json"   # the scene and templates packed in escape.data
  row "$label" "$(human $raw)" "$(human $zipped)"
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + zipped))
done
row total "$(human $total_raw)" "$(human $total_gz)"
echo "site: $site"
