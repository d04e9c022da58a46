#!/usr/bin/env bash
# Builds the libraries the Windows programs link statically (zlib, libpng, giflib, SDL2)
# with the MinGW-w64 compilers, from Debian's source packages of the very versions the
# native build links, into a prefix outside the tree, and prints the prefix. A prefix
# already built for the same versions and compiler is used as it is.
#
#     prefix=$(bash scripts/mingw-libraries.sh)
#
# With --cached it only prints a prefix already built, and fails when there is none.
# TIDEPOOL_MINGW_CACHE sets where the prefixes are kept (~/.cache/tidepool-mingw).
# Called by scripts/install-deps.sh windows, which has installed the compilers and added
# Debian's source packages to apt's sources.
set -euo pipefail
cd "$(dirname "$0")/.."

host=x86_64-w64-mingw32
jobs=${TIDEPOOL_JOBS:-$(nproc)}
cache=${TIDEPOOL_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidepool-mingw}

# Each library's Debian source package and the installed package whose version it takes.
sources=(zlib:zlib1g-dev libpng1.6:libpng-dev giflib:libgif-dev libsdl2:libsdl2-dev)

versions=""
for entry in "${sources[@]}"; do
    source=${entry%%:*}
    installed=${entry#*:}
    versions+="$source=$(dpkg-query -W -f='${source:Version}' "$installed") "
done
compiler=$("$host-gcc-posix" -dumpfullversion)
key=$(printf '%s gcc=%s toolchain=%s' "$versions" "$compiler" \
          "$(sha256sum cmake/mingw-w64-x86_64.cmake scripts/mingw-libraries.sh | sha256sum)" |
      sha256sum | cut -c1-16)
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
elif [ "${1:-}" = --cached ]; then
    exit 1 # not built yet
fi

work=$(mktemp -d)
trap 'rm -rf "$work" "$prefix.partial"' EXIT
chmod 777 "$work" # apt fetches as its own user, into this folder
rm -rf "$prefix.partial"
mkdir -p "$prefix.partial"
stage="$prefix.partial"

# The source of each version; a version the archive no longer has gives way to its newest.
for pinned in $versions; do
    source=${pinned%%=*}
    if ! (cd "$work" && apt-get source -qq "$pinned" >/dev/null 2>&1); then
        echo "mingw-libraries.sh: $pinned is gone from the archive, building its newest" >&2
        (cd "$work" && apt-get source -qq "$source" >/dev/null)
    fi
done
src_of() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage"
       -DTIDEPOOL_MINGW_PREFIX="$stage")
export CFLAGS="-O2"

log="$work/build.log"
step() {
    echo "mingw-libraries.sh: $1" >&2
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        exit 1
    fi
}

# A static library of some of a source's C files.
static_library() {
    local name=$1 dir=$2
    shift 2
    local objects=()
    for file in "$@"; do
        step "$name: $file.c" "$host-gcc-posix" $CFLAGS -c "$dir/$file.c" -o "$work/$name-$file.o"
        objects+=("$work/$name-$file.o")
    done
    mkdir -p "$stage/include" "$stage/lib"
    step "$name" "$host-ar" rcs "$stage/lib/lib$name.a" "${objects[@]}"
}

zlib=$(src_of zlib)
static_library z "$zlib" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
    inffast inflate inftrees trees uncompr zutil
cp "$zlib/zlib.h" "$zlib/zconf.h" "$stage/include/"

# libpng, static, on that zlib.
png=$(src_of libpng1.6)
step "libpng" cmake -S "$png" -B "$work/png-build" "${cross[@]}" -DPNG_SHARED=OFF \
    -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"
step "libpng (compiling)" cmake --build "$work/png-build" -j"$jobs" --target install

# giflib: its library's files (its makefile builds the tools and a shared library too).
gif=$(src_of giflib)
static_library gif "$gif" dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
    openbsd-reallocarray quantize
cp "$gif/gif_lib.h" "$stage/include/"

# SDL2, static, with its Windows drivers only.
sdl=$(src_of libsdl2)
step "SDL2" cmake -S "$sdl" -B "$work/sdl-build" "${cross[@]}" -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_STATIC_PIC=OFF
step "SDL2 (compiling)" cmake --build "$work/sdl-build" -j"$jobs" --target install

# The licences of what the programs link in, for the download.
mkdir -p "$stage/licences"
cp "$zlib/debian/copyright" "$stage/licences/zlib.txt"
cp "$png/LICENSE" "$stage/licences/libpng.txt"
cp "$gif/COPYING" "$stage/licences/giflib.txt"
cp "$sdl/LICENSE.txt" "$stage/licences/SDL2.txt"
printf '%s\n' $versions >"$stage/versions.txt"

touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
