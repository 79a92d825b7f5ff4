#!/usr/bin/env bash
# One entry point for everything: set-up, build, test, play.
#   ./run.sh play    set up, build and start the game
#   ./run.sh test    set up, build and run every test (plain, then under ASan+UBSan)
#                    (--repeat N: the native tests N times in parallel, listing any that failed once)
#   ./run.sh build   build only
#   ./run.sh soak    the long robustness runs (random touches, saving games killed)
#   ./run.sh bench   benchmarks: frame, screen change, data document, start-up, memory
#   ./run.sh fuzz    the data document reader under libFuzzer (clang)
#   ./run.sh web     the browser build, served with its data at http://127.0.0.1:8642/ (--host 0.0.0.0: to a phone,
#                    --cert FILE --key FILE: over https, which a phone needs to keep the game offline)
#   ./run.sh web-test  the browser build played in Chromium on a phone's touch screen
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

# escape-server alone, in the native build folder.
build_server() {
  # The same configuration as build() makes it, so that a test run that ends with the browser
  # test does not rebuild the native tree (nor the next run rebuild it back).
  cmake -S "$ROOT" -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" >/dev/null
  cmake --build build -j "$JOBS" --target escape-server
}

# The browser build played in Chromium through playwright-core (installed from tests/web's lock
# file, again only when the lock file changed). One test file at a time: cost.test.mjs measures
# the main thread, and a browser beside it would measure itself into the figures.
web_test() {
  build_server
  build_web
  if [ -z "$(command -v npm)" ]; then setup npm; fi
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.escape-installed-lock; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json tests/web/node_modules/.escape-installed-lock
  fi
  (cd tests/web && ESCAPE_SERVER="$ROOT/build/bin/escape-server" ESCAPE_SITE="$ROOT/build-web/site" \
    ESCAPE_WEB_BIN="$ROOT/build-web/bin" node --test --test-concurrency=1)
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
    # The store's kill test, the stage checker's whole search and the share on a real X server
    # run once, above: the sanitizers add nothing to a killed process, the search is the checker's
    # own tests many times over, and the X server's client libraries (libdbus, the GL driver)
    # leave allocations of their own that are not the game's.
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS" -LE "kill|search" -E '^ShareOnX11[.]' "$@")
    echo "== the browser build in Chromium"
    web_test
    ;;
  web)
    # ./run.sh web [escape-server options]: builds the browser target and serves it with the data
    # document from one origin until Ctrl-C (--host 0.0.0.0 to play from a phone on this network).
    setup "${WEB_PACKAGES[@]}"
    build_server
    build_web
    build/bin/escape-server --host 127.0.0.1 --port 8642 --root build-web/site "$@"
    ;;
  web-test)
    setup "${WEB_TEST_PACKAGES[@]}"
    web_test
    ;;
  soak)
    # The long runs: 200,000 frames of random touches under the sanitizers; 1,000 games killed
    # during the first save of a new store and 1,000 during later saves.
    setup
    build build-asan -DESCAPE_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1"
    ESCAPE_MONKEY_FRAMES=200000 build-asan/bin/game_tests --gtest_filter='Monkey.*'
    build build
    tests/store_crash.sh build/bin/escape-headless build/bin/escape-server server 1000
    ;;
  bench)
    # What the game costs, against the local data server for the playthrough's peak memory.
    setup "${BENCH_PACKAGES[@]}"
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
    build-release/bin/game_bench "$@"
    ;;
  fuzz)
    # ./run.sh fuzz [SECONDS]: the data document reader under libFuzzer, seeded with the shipped document.
    setup
    CC=clang CXX=clang++ build build-fuzz -DESCAPE_FUZZ=ON
    mkdir -p build-fuzz/corpus
    cp server/Nokari/php/dataJson.txt build-fuzz/corpus/shipped.json
    build-fuzz/bin/document_fuzzer -max_total_time="${1:-60}" -max_len=65536 build-fuzz/corpus
    ;;
  play)
    # With a display: the local data server (unless one already answers on its port), then the
    # game in its window (arguments go to escape: --save FILE, --assets DIR); the server stops
    # when the game ends. Without one: the browser game, built when needed and served with its
    # data from one origin until Ctrl-C (arguments go to escape-server: --host 0.0.0.0 serves it
    # to a phone on this network).
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      setup "${WEB_PACKAGES[@]}"
      build_server
      build_web
      host=127.0.0.1 port=8642 scheme=http args=("$@")
      for ((i = 0; i < ${#args[@]}; i++)); do
        case "${args[$i]}" in
          --host) host=${args[$((i + 1))]:-$host} ;;
          --host=*) host=${args[$i]#--host=} ;;
          --port) port=${args[$((i + 1))]:-$port} ;;
          --port=*) port=${args[$i]#--port=} ;;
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
      exec build/bin/escape-server --host "$host" --port "$port" --root build-web/site "$@"
    fi
    setup
    build build
    server_pid=
    if ! (exec 3<>/dev/tcp/127.0.0.1/8642) 2>/dev/null; then
      build/bin/escape-server --host 127.0.0.1 --port 8642 &
      server_pid=$!
      trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null' EXIT
      sleep 0.3
    fi
    build/bin/escape --data-host 127.0.0.1:8642 "$@"
    ;;
  *)
    sed -n '2,12p' "$0"
    exit 2
    ;;
esac
