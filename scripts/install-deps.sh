#!/usr/bin/env bash
# Installs what building, running and testing tidepool needs, from Debian's packages.
# Does nothing when everything is already there. Optional groups add more:
#   scripts/install-deps.sh package   building and checking the Debian package
#   scripts/install-deps.sh web       the web page's: Debian's emscripten and chromium, the
#                                     browser tests' playwright-core and axe-core from npm,
#                                     and the source of Debian's giflib (the very version the
#                                     native build links) in build-deps/giflib, which the web
#                                     build compiles to WebAssembly
#   scripts/install-deps.sh measure   what scripts/measure-gif.sh measures against: gifsicle
#   scripts/install-deps.sh windows   the Windows build's: the MinGW-w64 compilers, wine to
#                                     run its programs and tests, zip, and zlib, libpng,
#                                     giflib and SDL2 built for MinGW from Debian's source
#                                     packages into a cached prefix (scripts/mingw-libraries.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config gettext
    libpng-dev libgif-dev unifont libsdl2-dev libx11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool x11-apps imagemagick openbox
)
web=false
windows=false
for group in "$@"; do
    case $group in
    package) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
    measure) packages+=(gifsicle) ;;
    windows)
        windows=true
        packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
                   wine wine64 zip dpkg-dev make)
        ;;
    web)
        web=true
        packages+=(emscripten chromium dpkg-dev)
        # Node.js may come from elsewhere than Debian (and bring its own npm).
        if ! command -v npm >/dev/null; then
            packages+=(nodejs npm)
        fi
        ;;
    *) echo "install-deps.sh: unknown group '$group' (known: package, web, measure, windows)" >&2; exit 2 ;;
    esac
done

# playwright-core drives the system's chromium; it never downloads a browser of its own.
# axe-core checks the page's accessibility. npm ci runs again whenever the lock changed.
npm_packages() {
    if $web && { [ ! -f tests/web/node_modules/.package-lock.json ] ||
                 [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; }; then
        (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
}

# apt-get source needs a deb-src entry: one for Debian's archive is added when none is there.
source_entries() {
    if ! grep -Rqs '^\(Types:.*\)\?deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding Debian's source packages to apt's sources"
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-sources.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        apt_updated=false
    fi
    $apt_updated || "${sudo_cmd[@]}" apt-get update -qq
    apt_updated=true
}

# The source of the giflib that libgif-dev was built from, with Debian's patches applied,
# so that the page's GIFs come out byte for byte as the native programs' do.
giflib_dir=build-deps/giflib
giflib_source() {
    local version
    version=$(dpkg-query -W -f='${source:Version}' libgif-dev)
    if [ -f "$giflib_dir/.version" ] && [ "$(cat "$giflib_dir/.version")" = "$version" ]; then
        return
    fi
    source_entries
    local unpacked
    unpacked=$(mktemp -d)
    chmod 777 "$unpacked" # apt fetches as its own user, into this folder
    (cd "$unpacked" && apt-get source -qq "giflib=$version" >/dev/null)
    rm -rf "$giflib_dir"
    mkdir -p "$(dirname "$giflib_dir")"
    mv "$unpacked"/giflib-*/ "$giflib_dir"
    rm -rf "$unpacked"
    echo "$version" >"$giflib_dir/.version"
}

finish() {
    npm_packages
    if $web; then
        giflib_source
    fi
    if $windows; then
        if ! bash scripts/mingw-libraries.sh --cached >/dev/null; then
            source_entries
            bash scripts/mingw-libraries.sh >/dev/null
        fi
    fi
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
apt_updated=false

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    apt_updated=true
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
finish
