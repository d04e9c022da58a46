#!/usr/bin/env bash
# The programs for 64-bit Windows, cross-compiled with Debian's MinGW-w64 and tested under
# wine (all installed where missing, the libraries built once: scripts/install-deps.sh).
#   scripts/windows.sh build DIR           builds both programs in DIR and makes
#                                          DIR/tidepool-VERSION-windows-x86_64.zip
#   scripts/windows.sh test DIR [NATIVE]   the same with the tests: runs the Windows suite
#                                          under wine, compares the programs' headless
#                                          outputs with the native ones' in NATIVE (build,
#                                          with its tests) byte for byte, and tries the
#                                          window under wine on Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."
command=${1:-}
[ $# -ge 2 ] || { echo "usage: scripts/windows.sh build DIR | test DIR [NATIVE_BUILD]" >&2; exit 2; }
build_dir=$(realpath -m "$2")

bash scripts/install-deps.sh windows
prefix=$(bash scripts/mingw-libraries.sh --cached)
export WINEDEBUG=${WINEDEBUG:--all}
# Wine's own windows stay on the display the tests give, and it asks nothing of a person.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
host=x86_64-w64-mingw32

build() { # tests
    cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
        -DTIDEPOOL_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DTIDEPOOL_WERROR=ON \
        -DTIDEPOOL_TESTS="$1" -DTIDEPOOL_BENCH=OFF >/dev/null
    cmake --build "$build_dir" -j"${TIDEPOOL_JOBS:-$(nproc)}"
}

# One wine server for the whole run, its prefix made once: started from inside a test,
# wine's services would hold that test's output open after it ends.
start_wine() {
    wineserver -p 2>/dev/null || true # fails only when one is running already
    wine wineboot --init >/dev/null 2>&1 || true
}

package() {
    local version stage zip
    version=$(sed -n 's/^project(tidepool VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    stage=$build_dir/zip/tidepool-$version
    zip=$build_dir/tidepool-$version-windows-x86_64.zip
    rm -rf "$build_dir/zip" "$zip"
    mkdir -p "$stage/licences"
    for program in tidepool tidepool2; do
        "$host-strip" -o "$stage/$program.exe" "$build_dir/$program.exe"
    done
    # Text as Windows' own editors show it, with CR LF.
    text() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
    sed "s/@VERSION@/$version/" dist/windows-readme.txt >"$build_dir/zip/README"
    text "$build_dir/zip/README" "$stage/README.txt"
    text COPYING "$stage/COPYING.txt"
    text dist/copyright "$stage/licences/tidepool-and-GNU-Unifont.txt"
    for licence in "$prefix"/licences/*.txt; do
        text "$licence" "$stage/licences/$(basename "$licence")"
    done
    text /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
    text /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC-runtime.txt"
    text /usr/share/common-licenses/GPL-3 "$stage/licences/GPL-3.txt"
    # The same bytes for the same build: every file's time that of the last commit.
    local stamp
    stamp=$(git log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || echo 202601010000)
    find "$build_dir/zip" -exec touch -h -t "$stamp" {} +
    (cd "$build_dir/zip" && find "tidepool-$version" | LC_ALL=C sort |
        zip -q -X -D -9 "$zip" -@)
    echo "$zip: $(stat -c %s "$zip") bytes"
}

case "$command" in
build)
    build OFF
    package
    ;;
test)
    native=${3:-build}
    build ON
    package
    start_wine
    trap 'wineserver -k 2>/dev/null || true' EXIT
    ctest --test-dir "$build_dir" --output-on-failure -j"${TIDEPOOL_JOBS:-$(nproc)}"
    # The native build with its window tests' helpers.
    [ -x "$native/tests/platform/sdl/ask_to_close" ] ||
        bash scripts/build.sh "$native" -DTIDEPOOL_TESTS=ON
    bash scripts/same-outputs.sh "$native" "$build_dir"
    bash tests/platform/windows/window_under_wine.sh "$build_dir" "$native"
    ;;
*)
    echo "usage: scripts/windows.sh build DIR | test DIR [NATIVE_BUILD]" >&2
    exit 2
    ;;
esac
