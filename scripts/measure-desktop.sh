#!/usr/bin/env bash
# Measures the desktop programs in a 640 x 480 window under a private Xvfb (1024 x 768, so
# the window is not scaled): CPU use while the waves run at 60 frames a second and while
# the title prompt blinks, peak memory, the time from start to the first title frame on
# the screen, and the delay from a key press to the first frame on the screen that shows
# it; and the CPU use of a fullscreen window on 1366 x 768 and 1920 x 1080 screens in both
# scalings against that of the 640 x 480 window (ROUNDS=n runs of each, 2 unless given).
# Usage: scripts/measure-desktop.sh [build folder]   (default: build-desktop)
set -euo pipefail
build=${1:-build-desktop}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU share of one core over [from, to] seconds of a run, and its peak resident memory.
measure() {
    local name=$1 from=$2 to=$3; shift 3
    "$build/$name" --mute "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$from"
    local t0 c0 t1 c1
    t0=$(date +%s.%N); c0=$(cpu_ticks $pid)
    sleep "$((to - from))"
    t1=$(date +%s.%N); c1=$(cpu_ticks $pid)
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill -TERM $pid; wait $pid || true
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v hwm="$hwm" -v what="$name $*" \
        'BEGIN { printf "%-40s CPU %5.1f %% of a core, peak memory %6.1f MiB\n", what, 100 * (c1 - c0) / hz / (t1 - t0), hwm / 1024 }'
}

lit() { # the mean brightness (x 10 000) of the lower half of the window's picture
    import -window root -crop 640x200+192+424 +repage -format '%[fx:int(mean*10000)]' info: 2>/dev/null
}

echo "== CPU and memory (10 s windows) =="
for program in tidepool tidepool2; do
    measure "$program" 3 13 --type x --seconds 16 # waves, dots, 60 fps
    measure "$program" 3 13 --type "x 3" --seconds 16 # waves, zero-based beams
    measure "$program" 2 12 --seconds 14 # the title prompt, no key
done

# CPU share (per cent of one core) of process $1 over the next $2 seconds.
cpu_share() {
    local t0 c0 t1 c1
    t0=$(date +%s.%N); c0=$(cpu_ticks "$1")
    sleep "$2"
    t1=$(date +%s.%N); c1=$(cpu_ticks "$1")
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { printf "%.1f", 100 * (c1 - c0) / hz / (t1 - t0) }'
}

# The waves at 60 fps, typed as $3 ("x": dots, "x 3": beams), in a fullscreen window on a
# screen of size $1 ("1366x768"), scaled as $2 says (sharp or crisp), with a window manager
# to make it fullscreen: the CPU share over 15 s, from 5 s after Alt+Enter (the readout's
# notice has gone by then).
fullscreen_share() {
    local size=$1 mode=$2 keys=$3 screen=:$((500 + RANDOM % 400))
    Xvfb "$screen" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    local server=$!
    sleep 1
    DISPLAY=$screen openbox --sm-disable >/dev/null 2>&1 &
    local manager=$!
    sleep 1
    DISPLAY=$screen "$build/tidepool" --mute --scale "$mode" --type "$keys" --seconds 25 \
        >/dev/null 2>&1 &
    local pid=$!
    local id
    id=$(DISPLAY=$screen xdotool search --sync --classname '^tidepool$' | head -1)
    sleep 1.5
    DISPLAY=$screen xdotool key --window "$id" alt+Return
    sleep 5
    cpu_share $pid 15
    kill -TERM $pid; wait $pid || true
    kill $manager $server 2>/dev/null; wait $manager $server 2>/dev/null || true
}

window_share() { # the same for the 640 x 480 window
    "$build/tidepool" --mute --type "$1" --seconds 20 >/dev/null 2>&1 &
    local pid=$!
    sleep 3
    cpu_share $pid 15
    kill -TERM $pid; wait $pid || true
}

# The lowest of $rounds runs of a measurement: on a shared machine, the least disturbed.
rounds=${ROUNDS:-2}
lowest() {
    local best="" share
    for _ in $(seq "$rounds"); do
        share=$("$@")
        best=$(awk -v a="$share" -v b="${best:-$share}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$best"
}

if command -v openbox >/dev/null; then
    echo "== Fullscreen on laptop screens against the 640 x 480 window (15 s windows, the" \
        "lowest of $rounds runs) =="
    for keys in "x" "x 3"; do
        window=$(lowest window_share "$keys")
        printf '%-46s CPU %5.1f %% of a core\n' "640 x 480 window, --type \"$keys\"" "$window"
        for size in 1366x768 1920x1080; do
            for mode in sharp crisp; do
                share=$(lowest fullscreen_share $size $mode "$keys")
                awk -v s="$share" -v w="$window" \
                    -v what="fullscreen $size, --scale $mode, --type \"$keys\"" \
                    'BEGIN { printf "%-46s CPU %5.1f %% of a core, %.2f x the window\n", what, s, s / w }'
            done
        done
    done
else
    echo "(openbox is not installed: no fullscreen figures)"
fi

echo "== Start to first title frame on the screen =="
for program in tidepool tidepool2; do
    start=$(date +%s%N)
    "$build/$program" --mute --seconds 6 >/dev/null 2>&1 &
    pid=$!
    while [ "$(lit)" -lt 1 ]; do :; done
    end=$(date +%s%N)
    echo "$program: $(( (end - start) / 1000000 )) ms (the title's text block seen by repeated screen captures)"
    kill -TERM $pid; wait $pid || true
done

echo "== Key press to the first frame on the screen that shows it =="
for program in tidepool tidepool2; do
    "$build/$program" --mute --type x --seconds 30 >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --classname "^$program\$" >/dev/null
    sleep 2
    for trial in 1 2 3 4 5; do
        xdotool key 0 # dots
        sleep 0.5
        before=$(lit)
        start=$(date +%s%N)
        xdotool key 3 # beams light up most of the lower half
        while [ "$(lit)" -lt $((before * 4 + 10)) ]; do :; done
        end=$(date +%s%N)
        lit >/dev/null
        capture=$(( ($(date +%s%N) - end) / 1000000 ))
        echo "$program trial $trial: $(( (end - start) / 1000000 )) ms, of which up to $capture ms is one screen capture"
    done
    kill -TERM $pid; wait $pid || true
done
