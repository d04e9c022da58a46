#!/usr/bin/env bash
# Measures what beeps cost in memory: the peak resident memory of headless runs that type
# N keys, once keys that each beep (a refused "-") and once keys that do not ("0"), without
# and with a --wav recording. Without a recording the two should match: nothing keeps the
# speaker's changes then. Usage: scripts/measure-beeps.sh [build folder] [N (30000)]
set -euo pipefail
build=${1:-build}
count=${2:-30000}
binary=$build/tidepool
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
peak() { # key, extra options...
    local key=$1; shift
    local keys
    keys=$(printf -- "$key %.0s" $(seq "$count"))
    /usr/bin/time -f %M "$binary" --headless --type "x $keys" --frames $((count + 20)) "$@" \
        2>&1 >/dev/null | tail -1
}
for recording in "" "--wav $work/run.wav"; do
    label="no recording"
    [ -n "$recording" ] && label="with --wav"
    # shellcheck disable=SC2086
    beeps=$(peak - $recording)
    # shellcheck disable=SC2086
    quiet=$(peak 0 $recording)
    printf '%-14s %6d keys: peak %6d KiB with a beep each, %6d KiB without, +%d KiB\n' \
        "$label" "$count" "$beeps" "$quiet" \
        $((beeps - quiet))
done
