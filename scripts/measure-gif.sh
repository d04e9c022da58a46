#!/usr/bin/env bash
# Measures the GIF recordings of every drawing against the same recordings optimised by
# gifsicle -O3 (which keeps every picture as it is): 10 s of each drawing recorded
# headless, the bytes of both files, their ratio, and whether both hold the same frames
# with the same delays. Then the cost of a frame with and without a recording, from the
# benchmarks. Usage: scripts/measure-gif.sh [build folder] [rounds]   (default: build, 3)
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
command -v gifsicle >/dev/null || { echo "needs gifsicle: scripts/install-deps.sh measure" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The frames and their delays as gifsicle lists them, without the file's own name.
frames() { gifsicle --info "$1" | grep -E '^\s+(disposal|\+ image)' | sed -E 's/ (at|transparent) .*//; s/image #[0-9]+ [0-9]+x[0-9]+/image/'; }

echo "== GIF bytes against gifsicle -O3 (10 s of each drawing, after the title) =="
for round in $(seq "$rounds"); do
    for drawing in "0:dots" "1:lines" "2:chained beams" "3:zero-based beams"; do
        key=${drawing%%:*}
        name=${drawing#*:}
        gif="$work/$key.gif"
        "$build/tidepool" --headless --type "x $key" --seconds 11.5 --gif "$gif" >/dev/null
        gifsicle -O3 "$gif" -o "$work/$key.o3.gif"
        ours=$(stat -c %s "$gif")
        best=$(stat -c %s "$work/$key.o3.gif")
        same=$([ "$(frames "$gif")" = "$(frames "$work/$key.o3.gif")" ] && echo "same frames and delays" ||
            echo "FRAMES OR DELAYS DIFFER")
        awk -v r="$round" -v n="$name" -v a="$ours" -v b="$best" -v s="$same" \
            'BEGIN { printf "round %d  %-17s %9d bytes, gifsicle -O3 %9d: %.4f x  (%s)\n", r, n, a, b, a / b, s }'
    done
done

echo "== A frame of the waves at 60 a second with and without a GIF recording =="
"$build/bench/bench" --benchmark_filter='BM_(FrameAt60|GifRecordedFrame)/' \
    --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v rounds="$rounds" '/^BM_/ && ($1 ~ /_min$/ || rounds == 1) { printf "%-40s %9.1f us\n", $1, $2 / 1000 }'
