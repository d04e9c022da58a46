#!/usr/bin/env bash
# Installs what building, running and testing tidepool needs, from Debian's packages.
# Does nothing when everything is already there. Optional groups add more:
#   scripts/install-deps.sh package   building and checking the Debian package
#   scripts/install-deps.sh web       the web page's: Debian's emscripten and chromium, and
#                                     the browser tests' playwright-core from npm
#   scripts/install-deps.sh measure   what scripts/measure-gif.sh measures against: gifsicle
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config
    libpng-dev libgif-dev unifont libsdl2-dev libx11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool x11-apps imagemagick openbox
)
web=false
for group in "$@"; do
    case $group in
    package) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
    measure) packages+=(gifsicle) ;;
    web)
        web=true
        packages+=(emscripten chromium)
        # Node.js may come from elsewhere than Debian (and bring its own npm).
        if ! command -v npm >/dev/null; then
            packages+=(nodejs npm)
        fi
        ;;
    *) echo "install-deps.sh: unknown group '$group' (known: package, web, measure)" >&2; exit 2 ;;
    esac
done

# playwright-core drives the system's chromium; it never downloads a browser of its own.
npm_packages() {
    if $web && [ ! -d tests/web/node_modules/playwright-core ]; then
        (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    fi
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    npm_packages
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_packages
