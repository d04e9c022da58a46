#!/usr/bin/env bash
# Builds the Debian package of both programs (cpack -G DEB) in build-package/, or in the
# folder given as $1, with Debian's hardening flags; prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package >&2
build_dir=${1:-build-package}
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
bash scripts/build.sh "$build_dir" -DTIDEPOOL_TESTS=OFF -DTIDEPOOL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
rm -f "$build_dir"/tidepool_*.deb
(cd "$build_dir" && cpack -G DEB >&2)
realpath "$build_dir"/tidepool_*.deb
