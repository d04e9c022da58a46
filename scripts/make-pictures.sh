#!/usr/bin/env bash
# Makes the README's pictures with the programs' own headless mode: the title screen, each
# of the four drawings and an animated GIF, into docs/. Every run draws the same pixels, so rerunning it
# changes a picture only when what the program draws has changed; commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build >&2
program=build/tidepool

# A picture of a headless run, written when the run ends.
picture() {
    local name=$1
    shift
    "$program" --headless "$@" --screenshot "docs/$name.png"
    echo "docs/$name.png"
}

picture title --seconds 4 # the title screen, its prompt showing
# Each drawing 200 frames into the waves, with the start values.
picture dots --type "x 0" --frames 200
picture lines --type "x 1" --frames 200
picture chained-beams --type "x 2" --frames 200
picture zero-based-beams --type "x 3" --frames 200

# The moving picture: the title, then the line of the waves' sum, wave 2 made 10 % longer
# at frame 100.
"$program" --headless --type "x 1" --type-at 100:right --frames 200 --gif docs/waves.gif
echo docs/waves.gif
