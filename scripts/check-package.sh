#!/usr/bin/env bash
# Builds the Debian package and checks it as a user meets it: lintian finds no error, it
# installs with apt-get, the installed programs run from their installed path, the menu
# entries and the AppStream metadata are valid; then it is removed again. Replaces an
# installed tidepool package, if there is one, and leaves none behind.
# Usage: scripts/check-package.sh [build folder]   (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(bash scripts/package.sh "${1:-build-package}")
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*} # the project's version, without the package's revision
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
work=$(mktemp -d)
installed() { dpkg-query -W -f='${Status}' tidepool 2>/dev/null | grep -q "install ok installed"; }
remove() {
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq tidepool >/dev/null
}
trap 'if installed; then remove; fi; rm -rf "$work"' EXIT

echo "== lintian $deb"
lintian --fail-on error "$deb" 2> >(grep -v "running with root privileges" >&2)

echo "== install"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
for program in tidepool tidepool2; do
    shown=$("/usr/bin/$program" --version)
    [ "$shown" = "$program $version" ] || { echo "$program --version says '$shown'" >&2; exit 1; }
    "/usr/bin/$program" --headless --frames 10 --screenshot "$work/$program.png"
    file "$work/$program.png" | grep -q "PNG image data, 640 x 480" ||
        { echo "$program: no 640 x 480 screenshot from the installed program" >&2; exit 1; }
    echo "$shown runs from /usr/bin"
done
mapfile -t desktop_files < <(dpkg -L tidepool | grep '^/usr/share/applications/.*\.desktop$')
mapfile -t metainfo_files < <(dpkg -L tidepool | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
[ ${#desktop_files[@]} -eq 2 ] || { echo "expected two menu entries" >&2; exit 1; }
[ ${#metainfo_files[@]} -ge 1 ] || { echo "no AppStream metadata" >&2; exit 1; }
desktop-file-validate "${desktop_files[@]}"
appstreamcli validate --no-net "${metainfo_files[@]}"
for page in tidepool tidepool2; do
    zcat "/usr/share/man/man6/$page.6.gz" | grep -q '^\.TH TIDEPOOL 6' ||
        { echo "no manual page for $page" >&2; exit 1; }
done

echo "== remove"
remove
! installed && [ ! -e /usr/bin/tidepool ] || { echo "/usr/bin/tidepool is still there" >&2; exit 1; }
echo "The package built, passed lintian, installed, ran and was removed again."
