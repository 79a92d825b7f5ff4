#!/usr/bin/env bash
# One entry point for everything: set-up, build, test, play.
#   ./run.sh play    set up, build and start the game
#   ./run.sh test    set up, build and run every test (plain, then under ASan+UBSan)
#   ./run.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages the build and the tests need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libcpp-httplib-dev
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
  play)
    setup
    build build
    exec build/bin/escape-headless --transcript - "${@:-tools/play.script}"
    ;;
  *)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
