#!/usr/bin/env bash
# Builds tidepool and starts it: in a window on a desktop, or, with no display, as a
# headless demonstration that writes a screenshot. Extra arguments go to the program;
# set PROGRAM=tidepool2 for the second program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
program=${PROGRAM:-tidepool}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "$*" != "${*#*--headless}" ]; then
    exec "build/$program" "$@"
fi
shot="$PWD/$program-demo.png"
echo "No display here: running a headless demonstration instead."
"build/$program" --headless --type "x 3" --frames 300 --screenshot "$shot" "$@"
echo "The screen after 300 frames of zero-based beams is in $shot"
