#!/usr/bin/env bash
# The web page's figures, side by side in one run: sizes, the memory of a long WAV
# recording, load to the first title frame, frames per second held, the browser's CPU
# against an empty requestAnimationFrame page, and the tones against their ticks. Builds
# the page first (scripts/web.sh build).
#   scripts/measure-web.sh     MEASURE_SECONDS (10) sets the length of the frame-rate runs,
#                              MEASURE_WAV_SECONDS (6000) the length of the recorded run
set -euo pipefail
cd "$(dirname "$0")/.."
site=$PWD/build-web/site
bash scripts/web.sh build "$site" >/dev/null
# A long address (40 000 keys typed ahead) passes the server's header limit.
cd tests/web && TIDEPOOL_WEB_SITE="$site" node --max-http-header-size=1048576 measure.mjs
