#!/usr/bin/env bash
# Builds tidepool with its tests and runs every one of them. Extra arguments go to CMake,
# e.g. scripts/test.sh build-asan -DTIDEPOOL_SANITIZE=address,undefined
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
bash scripts/build.sh "$build_dir" -DTIDEPOOL_TESTS=ON -DTIDEPOOL_WERROR=ON "$@"
# The hour-long soak only when asked for: ctest --test-dir build -L '^soak$'
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" -LE '^soak$'
# The web page: the in-process suite compiled to WebAssembly under Node, and the browser
# tests against the native programs just built. TIDEPOOL_WEB_TESTS=0 leaves them out.
if [ "${TIDEPOOL_WEB_TESTS:-1}" != 0 ]; then
    bash scripts/web.sh test "$build_dir"
fi
