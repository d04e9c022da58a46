#!/usr/bin/env bash
# The window's CPU against its floor: a minimal SDL program with the window's hints that
# sends a whole 640 x 480 window surface to the display each frame (bench/bare_window),
# measured just before each drawing of the first program and its title screen, so that
# both meet the same load, under a private Xvfb (1024 x 768, so the window is not scaled),
# muted; three rounds. CPU is the time all of a process's threads spent on a CPU.
# Usage: scripts/measure-window.sh [build folder]   (default: build)
set -euo pipefail
build=${1:-build}
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }
[ -x "$build/bench/bare_window" ] || { echo "needs $build/bench/bare_window" >&2; exit 1; }
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
sleep 1

from=2 to=8 # seconds of each run measured: the waves run by then
on_cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
# The per cent of a core that the command given uses over [from, to] s of its run.
share() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$from"
    local t0 n0 t1 n1
    t0=$(date +%s%N); n0=$(on_cpu_ns $pid)
    sleep "$((to - from))"
    t1=$(date +%s%N); n1=$(on_cpu_ns $pid)
    kill -TERM $pid 2>/dev/null; wait $pid || true
    awk -v n0="$n0" -v n1="$n1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.2f", 100 * (n1 - n0) / (t1 - t0) }'
}

drawings=("dots:x" "lines:x 1" "chained beams:x 2" "zero-based beams:x 3" "title:")
for round in 1 2 3; do
    echo "round $round"
    for entry in "${drawings[@]}"; do
        name=${entry%%:*} keys=${entry#*:}
        floor=$(share "$build/bench/bare_window" $((to + 2)))
        if [ -n "$keys" ]; then
            cpu=$(share "$build/tidepool" --mute --type "$keys" --seconds $((to + 2)))
        else
            cpu=$(share "$build/tidepool" --mute --seconds $((to + 2)))
        fi
        awk -v n="$name" -v c="$cpu" -v f="$floor" \
            'BEGIN { printf "  %-17s %6.2f %% of a core, the minimal program %6.2f %%: %.2f x\n", n, c, f, c / f }'
    done
done
