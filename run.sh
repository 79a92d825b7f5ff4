#!/usr/bin/env bash
# One entry point for everything: set-up, build, test, play.
#   ./run.sh play    set up, build and start the game
#   ./run.sh test    set up, build and run every test (plain, then under ASan+UBSan)
#   ./run.sh build   build only
#   ./run.sh fuzz    the data document reader under libFuzzer (clang)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libcpp-httplib-dev
  clang libclang-rt-14-dev
)

setup() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "set-up: installing ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build DIR [extra cmake args...]
build() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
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
    setup
    build build
    (cd build && ctest --output-on-failure -j "$JOBS" "$@")
    echo "== again under AddressSanitizer and UndefinedBehaviorSanitizer"
    build build-asan -DESCAPE_SANITIZE=ON
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --output-on-failure -j "$JOBS" "$@")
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
    # The local data server first (unless one already answers on its port), then the game;
    # the server stops when the game ends.
    setup
    build build
    server_pid=
    if ! (exec 3<>/dev/tcp/127.0.0.1/8642) 2>/dev/null; then
      build/bin/escape-server --host 127.0.0.1 --port 8642 &
      server_pid=$!
      trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null' EXIT
      sleep 0.3
    fi
    build/bin/escape-headless --data-host 127.0.0.1:8642 --transcript - "${@:-tools/play.script}"
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
