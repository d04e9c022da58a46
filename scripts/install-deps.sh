#!/usr/bin/env bash
# Installs what building, running and testing tidepool needs, from Debian's packages.
# Does nothing when everything is already there. "scripts/install-deps.sh package" adds
# what building and checking the Debian package needs.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libpng-dev libgif-dev unifont libsdl2-dev libx11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth xdotool x11-apps imagemagick
)
for group in "$@"; do
    case $group in
    package) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
    *) echo "install-deps.sh: unknown group '$group' (known: package)" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
