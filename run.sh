#!/usr/bin/env bash
# One entry point for everything: set-up, build, test, play.
#   ./run.sh play    set up, build and start the game (--port N: its data server's port, default 8642)
#   ./run.sh test    set up, build and run every test (plain, then under ASan+UBSan)
#                    (--repeat N: the native tests N times in parallel, listing any that failed once)
#   ./run.sh build   build only
#   ./run.sh soak    the long robustness runs (random touches, saving games killed)
#   ./run.sh bench   benchmarks: frame, screen change, data document, start-up, memory
#   ./run.sh fuzz    the data document reader, the record loader and the recordings' reader under libFuzzer (clang)
#   ./run.sh web     the browser build, served with its data at http://127.0.0.1:8642/ (--host 0.0.0.0: to a phone,
#                    --cert FILE --key FILE: over https, which a phone needs to keep the game offline)
#   ./run.sh web-test  the browser build played in Chromium on a phone's touch screen
#   ./run.sh shots [DIR]  every screens script played: its screenshots and a contact sheet per stage in DIR
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev sqlite3 libcpp-httplib-dev libssl-dev
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev fonts-noto-cjk
  xvfb  # the desktop share test's own X server
  lame  # tools/sounds/make_sounds.py encodes the clips to MP3 (check_sounds.py reruns it)
)

# The desktop game's figures in ./run.sh bench need a display: a virtual one where there is none.
BENCH_PACKAGES=(xvfb)

# The browser build and its test in Chromium (./run.sh web, web-test and test only).
WEB_PACKAGES=(emscripten brotli)
WEB_TEST_PACKAGES=(emscripten chromium chromium-driver openssl)  # openssl: the https test's certificate

# setup [more packages...]: installs what is missing of PACKAGES and the packages named.
setup() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "set-up: installing ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The browser build in build-web (Debian's Emscripten; its node tools live in /usr/share/nodejs),
# laid out with the pictures, sounds and data document in build-web/site.
build_web() {
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S "$ROOT" -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build build-web -j "$JOBS"
}

# escape-server alone (with escape-headless, which the browser test's recordings are replayed
# by: build_server test), in the native build folder.
build_server() {
  # The same configuration as build() makes it, so that a test run that ends with the browser
  # test does not rebuild the native tree (nor the next run rebuild it back).
  cmake -S "$ROOT" -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" >/dev/null
  cmake --build build -j "$JOBS" --target escape-server ${1:+escape-headless}
}

# The browser build played in Chromium through playwright-core (installed from tests/web's lock
# file, again only when the lock file changed). One test file at a time: cost.test.mjs measures
# the main thread, and a browser beside it would measure itself into the figures.
# web_test [FILE...]: those test files of tests/web (default: all of them).
web_test() {
  build_server test
  build_web
  if [ -z "$(command -v npm)" ]; then setup npm; fi
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.escape-installed-lock; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json tests/web/node_modules/.escape-installed-lock
  fi
  (cd tests/web && ESCAPE_SERVER="$ROOT/build/bin/escape-server" ESCAPE_SITE="$ROOT/build-web/site" \
    ESCAPE_WEB_BIN="$ROOT/build-web/bin" ESCAPE_HEADLESS="$ROOT/build/bin/escape-headless" \
    node --test --test-concurrency=1 "$@")
}

# build DIR [extra cmake args...]
build() {
  local dir=$1; shift
  # Optimised, with line tables only: the tests' builds stay quick to compile on two cores.
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

cmd=${1:-help}
shift || true
case "$cmd" in
  build)
    setup
    build build "$@"
    ;;
  test)
    if [ "${1:-}" = "--repeat" ]; then
      # ./run.sh test --repeat N [ctest options]: the native test binaries N times over, all in
      # parallel, to find a test that fails only now and then; lists every test that failed once.
      runs=${2:?"--repeat needs a count"}; shift 2
      setup
      build build
      if (cd build && ctest -j "$JOBS" --repeat until-fail:"$runs" --output-on-failure "$@" > repeat.log 2>&1); then
        echo "== every test passed $runs times"
      else
        echo "== tests that failed at least once in $runs runs (output in build/repeat.log):"
        grep -E '^[[:space:]]*[0-9]+ - ' build/repeat.log || tail -n 20 build/repeat.log
        exit 1
      fi
      exit 0
    fi
    setup "${WEB_TEST_PACKAGES[@]}"
    build build
    (cd build && ctest --output-on-failure -j "$JOBS" "$@")
    echo "== again under AddressSanitizer and UndefinedBehaviorSanitizer"
    build build-asan -DESCAPE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1"
    # The store's kill test, the share on a real X server and the window's replays run once, above:
    # the sanitizers add nothing to a killed process, and the X server's client libraries (libdbus,
    # the GL driver) leave allocations of their own that are not the game's.
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS" -LE "kill|window" -E '^ShareOnX11[.]' "$@")
    echo "== the browser build in Chromium"
    web_test
    ;;
  web)
    # ./run.sh web [escape-server options]: builds the browser target and serves it with the data
    # document from one origin until Ctrl-C (--host 0.0.0.0 to play from a phone on this network).
    setup "${WEB_PACKAGES[@]}"
    build_server
    build_web
    # The build's size report into the README's table.
    tools/readme_block.sh README.md site-sizes build-web/site-sizes.md
    build/bin/escape-server --host 127.0.0.1 --port 8642 --root build-web/site "$@"
    ;;
  web-test)
    setup "${WEB_TEST_PACKAGES[@]}"
    web_test
    ;;
  shots)
    # ./run.sh shots [DIR]: plays every tools/screens script (the screens and overlays, each
    # stage's room, the duel) and writes their screenshots into DIR (default build/shots), then one
    # contact sheet per stage, DIR/sheet_stageN.png (and sheet_screens.png, sheet_duel.png), from
    # the shots named after it. docs/shots holds a few of them for the README.
    out=${1:-build/shots}
    setup
    build build
    rm -rf "$out"
    mkdir -p "$out"
    failed=0
    for script in tools/screens/*.script; do
      tests/run_script.sh build/bin/escape-headless build/bin/escape-server server "$script" "$out" ||
        { echo "shots: $script failed"; failed=1; }
    done
    for png in "$out"/*.png; do
      name=$(basename "$png" .png)
      case "$name" in
        stage[0-9]*) sheet=${name%%_*} ;;
        duel_*) sheet=duel ;;
        *) sheet=screens ;;
      esac
      echo "$png" >> "$out/.sheet_$sheet"
    done
    for list in "$out"/.sheet_*; do
      sheet=${list##*/.sheet_}
      # In the order the scripts took them.
      mapfile -t pngs < <(xargs ls -tr < "$list")
      build/bin/contact_sheet "$out/sheet_$sheet.png" 6 "${pngs[@]}" || failed=1
      rm "$list"
    done
    echo "shots: $(ls "$out"/*.png | grep -vc '/sheet_') screenshots and $(ls "$out"/sheet_*.png | wc -l) contact sheets in $out"
    exit "$failed"
    ;;
  soak)
    # The long runs: 200,000 frames of random touches under the sanitizers, from a store with
    # every stage open (failing unless every stage and the duel were entered); 1,000 games killed
    # during the first save of a new store and 1,000 during later saves.
    setup
    build build-asan -DESCAPE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1"
    ESCAPE_MONKEY_FRAMES=200000 build-asan/bin/game_tests --gtest_filter='Monkey.*'
    build build
    tests/store_crash.sh build/bin/escape-headless build/bin/escape-server server 1000
    ;;
  bench)
    # What the game costs, against the local data server for the playthrough's peak memory.
    setup "${BENCH_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
    build build-release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG" -DESCAPE_BENCH=ON
    build-release/bin/escape-server --host 127.0.0.1 --port 8642 > /dev/null &
    server_pid=$!
    xvfb_pid=
    trap 'kill "$server_pid" $xvfb_pid 2>/dev/null; wait 2>/dev/null' EXIT
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      # The first free display number from :90 on.
      for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      sleep 1
    fi
    sleep 0.3
    # A whole run (no benchmark filter given) writes its figures into the README's table.
    ESCAPE_BENCH_TABLE="$ROOT/build-release/bench-figures.md" build-release/bin/game_bench "$@"
    if [ $# -eq 0 ]; then
      {
        echo "Written by \`./run.sh bench\` on $(date +%Y-%m-%d): $(uname -m), $(nproc) cores," \
          "load $(cut -d' ' -f1 /proc/loadavg) at the end; Release build with -O3."
        echo
        cat build-release/bench-figures.md
      } > build-release/bench-block.md
      tools/readme_block.sh README.md bench build-release/bench-block.md
      # The browser's frame budget: a stage 0 stretch at a quarter of the CPU, the best of up to
      # five runs within 8 ms of the main thread (a speed target, so not part of ./run.sh test).
      ESCAPE_FRAME_CHECK=1 web_test cost.test.mjs
    fi
    ;;
  fuzz)
    # ./run.sh fuzz [SECONDS]: SECONDS each (default 60) under libFuzzer, with inputs up to 4 MB:
    # the data document reader, seeded with the shipped document, then the progress record's
    # loader on the rows of a damaged store, seeded with a played record, then the recording reader,
    # seeded with the recordings of tests/fixtures/session.
    setup
    CC=clang CXX=clang++ build build-fuzz -DESCAPE_FUZZ=ON
    mkdir -p build-fuzz/corpus build-fuzz/record-corpus build-fuzz/recording-corpus
    cp server/Nokari/php/dataJson.txt build-fuzz/corpus/shipped.json
    # A document of a megabyte and more: the shipped one with its first hint text repeated.
    awk '{ if (!done && match($0, /"HINT0": "[^"]*"/)) { s = substr($0, RSTART + 10, RLENGTH - 11); r = s;
             while (length(r) < 1000000) r = r r; $0 = substr($0, 1, RSTART + 9) r substr($0, RSTART + RLENGTH - 1); done = 1 }
           print }' server/Nokari/php/dataJson.txt > build-fuzz/corpus/long_hint.json
    cp tools/fuzz/played_record.txt build-fuzz/record-corpus/played.txt
    cp tests/fixtures/session/*.rec build-fuzz/recording-corpus/
    # No length control: inputs of any size up to max_len from the start. An input that fails is
    # written to build-fuzz/crash-* (run the fuzzer on that file alone to see it again).
    build-fuzz/bin/document_fuzzer -max_total_time="${1:-60}" -max_len=4194304 -len_control=0 \
      -artifact_prefix=build-fuzz/ build-fuzz/corpus
    build-fuzz/bin/record_fuzzer -max_total_time="${1:-60}" -max_len=4194304 -len_control=0 \
      -artifact_prefix=build-fuzz/ build-fuzz/record-corpus
    build-fuzz/bin/recording_fuzzer -max_total_time="${1:-60}" -max_len=4194304 -len_control=0 \
      -artifact_prefix=build-fuzz/ build-fuzz/recording-corpus
    ;;
  play)
    # With a display: the local data server, then the game in its window (arguments go to
    # escape: --save FILE, --assets DIR); the server stops when the game ends. Without one: the
    # browser game, built when needed and served with its data from one origin until Ctrl-C
    # (arguments go to escape-server: --host 0.0.0.0 serves it to a phone on this network).
    # In both, --port N is the data server's port (default 8642), refused when something else
    # already answers there.
    port=8642 args=()
    while [ $# -gt 0 ]; do
      case "$1" in
        --port) port=${2:-}; shift $(($# > 1 ? 2 : 1)) ;;
        --port=*) port=${1#--port=}; shift ;;
        *) args+=("$1"); shift ;;
      esac
    done
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
      echo "run.sh play: --port needs a port number from 1 to 65535, got \"$port\"" >&2
      exit 2
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "run.sh play: something already answers on port $port (another program, or an escape-server still" \
        "running): stop it, or choose another port with --port N" >&2
      exit 1
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      setup "${WEB_PACKAGES[@]}"
      build_server
      build_web
      host=127.0.0.1 scheme=http
      for ((i = 0; i < ${#args[@]}; i++)); do
        case "${args[$i]}" in
          --host) host=${args[$((i + 1))]:-$host} ;;
          --host=*) host=${args[$i]#--host=} ;;
          --cert) scheme=https ;;
        esac
      done
      echo
      echo "No display here, so the game is served for a browser instead of opened in a window."
      if [ "$host" = 0.0.0.0 ]; then
        echo "Open $scheme://<this machine's address>:$port/ on a phone on this network, held upright"
        echo "(this machine's addresses: $(hostname -I 2>/dev/null | tr -s ' ' | sed 's/ $//'))."
        if [ "$scheme" = http ]; then
          echo "Over plain http the phone plays online only; with --cert FILE --key FILE (README) it can"
          echo "keep the game and play it offline."
        fi
      else
        echo "Open $scheme://$host:$port/ in a browser (a phone-sized window plays best)."
      fi
      echo "Ctrl-C stops the server."
      echo
      exec build/bin/escape-server --host "$host" --port "$port" --root build-web/site "${args[@]}"
    fi
    setup
    build build
    build/bin/escape-server --host 127.0.0.1 --port "$port" &
    server_pid=$!
    trap 'kill "$server_pid" 2>/dev/null; wait 2>/dev/null' EXIT
    # Until it answers, or gives up (it says why).
    for _ in $(seq 1 100); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
      kill -0 "$server_pid" 2>/dev/null || exit 1
      sleep 0.05
    done
    build/bin/escape --data-host "127.0.0.1:$port" "${args[@]}"
    ;;
  *)
    sed -n '2,12p' "$0"
    exit 2
    ;;
esac
