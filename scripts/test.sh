#!/usr/bin/env bash
# Builds tidepool with its tests and runs every one of them. Extra arguments go to CMake,
# e.g. scripts/test.sh build-asan -DTIDEPOOL_SANITIZE=address,undefined
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
bash scripts/build.sh "$build_dir" -DTIDEPOOL_TESTS=ON -DTIDEPOOL_WERROR=ON "$@"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
