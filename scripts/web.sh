#!/usr/bin/env bash
# The programs as a web page, built with Debian's emscripten (installed where missing).
#   scripts/web.sh                 builds the page into build-web/site and serves it on
#                                  127.0.0.1 (port $PORT, 8000 by default), printing where
#   scripts/web.sh build DIR       only builds, and puts the page's folder in DIR
#   scripts/web.sh test [NATIVE]   builds with the tests, runs the in-process suite compiled
#                                  to WebAssembly under Node and the browser tests, which
#                                  compare with the native programs built in NATIVE (build)
#   scripts/web.sh picture         makes the README's pictures of the page, docs/web-page.png
#                                  (a laptop) and docs/web-phone.png (a phone)
set -euo pipefail
cd "$(dirname "$0")/.."
command=${1:-serve}
build_dir=$(realpath -m "${TIDEPOOL_WEB_BUILD:-build-web}")

bash scripts/install-deps.sh web
# emscripten's own tools look for Debian's Node.js modules, whichever Node runs them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node_bin=$(command -v node)

build() { # site_dir tests
    # Node 20 refuses the flag emcmake gives it for the tests, and needs
    # --no-experimental-fetch to load a program's WebAssembly from a file.
    emcmake cmake -S . -B "$build_dir" -DTIDEPOOL_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
        -DTIDEPOOL_WERROR=ON -DTIDEPOOL_TESTS="$2" -DTIDEPOOL_WEB_SITE="$1" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$node_bin;--no-experimental-fetch" >/dev/null
    cmake --build "$build_dir" -j"$(nproc)"
}

case "$command" in
serve)
    site=$build_dir/site
    build "$site" OFF
    exec node tests/web/serve.mjs "$site" "${PORT:-8000}"
    ;;
build)
    [ $# -ge 2 ] || { echo "usage: scripts/web.sh build DIR" >&2; exit 2; }
    mkdir -p "$2"
    build "$(cd "$2" && pwd)" OFF
    echo "The page is in $2: serve that folder with any static web server."
    ;;
test)
    native=${2:-build}
    site=$build_dir/site
    build "$site" ON
    ctest --test-dir "$build_dir" --output-on-failure
    [ -x "$native/tidepool" ] || bash scripts/build.sh "$native" -DTIDEPOOL_TESTS=OFF
    native=$(cd "$native" && pwd)
    # One test file at a time: the sound tests hold their ticks on the audio clock, which a
    # busy machine (another file's long run on virtual time) can make them miss.
    (cd tests/web && TIDEPOOL_WEB_SITE="$site" TIDEPOOL_BIN_DIR="$native" node --test --test-concurrency=1)
    ;;
picture)
    site=$build_dir/site
    build "$site" OFF
    (cd tests/web && TIDEPOOL_WEB_SITE="$site" node picture.mjs "$PWD/../../docs")
    ;;
*)
    echo "usage: scripts/web.sh [serve | build DIR | test [NATIVE_BUILD] | picture]" >&2
    exit 2
    ;;
esac
