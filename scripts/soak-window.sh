#!/usr/bin/env bash
# Soaks a desktop program in a window under a private Xvfb: random keys (SPACE excluded)
# and random window sizes, from 1 x 1 to larger than the screen, for a given time, with the
# sound going to SDL's disk driver. Reports the resident memory after the first minute and
# at the end, each read with the window at 640 x 480 (its surface grows with its size, and
# that is not growth), and the growth in between (the goal: at most 1 MiB).
# Usage: scripts/soak-window.sh [seconds (600)] [build folder (build)] [program (tidepool)]
set -euo pipefail
seconds=${1:-600}
build=${2:-build}
program=${3:-tidepool}
binary=$(realpath "$build/$program")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

# In the work folder, where PrintScreen puts its pictures.
(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null exec "$binary" --type x \
    >/dev/null 2>"$work/err") &
pid=$!
window=$(timeout 10 xdotool search --sync --classname "^$program\$" | head -1)
rss() {
    xdotool windowsize "$window" 640 480 2>/dev/null || true
    sleep 0.5
    awk '/VmRSS/ {print $2}' "/proc/$pid/status"
}

keys=(0 1 2 3 Up Down Left Right plus minus Return x Pause Print alt+Return F1 Home ctrl+c)
RANDOM=1 # the same keys and sizes every time
start=$(date +%s)
first_minute=""
samples=0
while :; do
    now=$(date +%s)
    elapsed=$((now - start))
    [ "$elapsed" -ge "$seconds" ] && break
    kill -0 $pid 2>/dev/null || { echo "the program ended early:" >&2; cat "$work/err" >&2; exit 1; }
    if [ -z "$first_minute" ] && [ "$elapsed" -ge 60 ]; then
        first_minute=$(rss)
    fi
    if [ $((RANDOM % 4)) -eq 0 ]; then
        xdotool windowsize "$window" $((1 + RANDOM % 1400)) $((1 + RANDOM % 1100)) 2>/dev/null || true
    else
        xdotool key --window "$window" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true
    fi
    samples=$((samples + 1))
    sleep 0.$((1 + RANDOM % 4))
done
end=$(rss)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill -TERM $pid
wait $pid || { echo "exit status $? at the end:" >&2; cat "$work/err" >&2; exit 1; }
first_minute=${first_minute:-$end}
echo "$program: $seconds s, $samples keys and resizes"
echo "resident after the first minute: $first_minute KiB, at the end: $end KiB," \
     "growth: $((end - first_minute)) KiB (goal <= 1024 KiB), peak $peak KiB"
[ $((end - first_minute)) -le 1024 ]
