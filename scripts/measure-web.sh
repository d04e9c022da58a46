#!/usr/bin/env bash
# The web page's figures, side by side in one run: sizes, the memory of a long WAV
# recording, load to the first title frame, the tones against their ticks, and the
# browser's CPU: the page at rest (the title, Pause, a hidden page), and each drawing on
# each screen (640 x 480, a laptop at 1 and at 1.25, full HD fullscreen, a phone at 3),
# the picture focused and not, against bare pages that show a changing picture as large
# and where the page shows it. Builds the page first (scripts/web.sh build).
#   scripts/measure-web.sh     MEASURE_SECONDS (10) sets the length of each CPU run,
#                              MEASURE_SETTLE_SECONDS (10) how long each page runs before it,
#                              MEASURE_ROUNDS (3) their rounds, MEASURE_WAV_SECONDS (6000)
#                              the length of the recorded run, MEASURE_PARTS a list of
#                              the parts (sizes,wav,load,tones,cpu,memory; all when unset)
#                              and MEASURE_ONLY the screens (a part of their names)
set -euo pipefail
cd "$(dirname "$0")/.."
site=$PWD/build-web/site
bash scripts/web.sh build "$site" >/dev/null
# A long address (40 000 keys typed ahead) passes the server's header limit.
cd tests/web && TIDEPOOL_WEB_SITE="$site" node --max-http-header-size=1048576 measure.mjs
