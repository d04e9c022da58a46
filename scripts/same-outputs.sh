#!/usr/bin/env bash
# Determinism across builds: the same command lines give byte-identical PNG, WAV and GIF
# files and standard output from every build folder named (e.g. a debug, a release and a
# sanitizer build). The run passes the title, visits all four drawings, has commands
# refused (the sixth and seventh "-" find the width at 5 and beep), resets with ENTER, and
# is made by both programs; a second run breaks with Ctrl+Break.
# A build folder of the Windows programs (tidepool.exe) runs them under wine.
#
#     scripts/same-outputs.sh build-debug build-release build-sanitize
#     scripts/same-outputs.sh build build-windows
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR BUILD_DIR..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_args=(--headless --type x
          --type-at 20:1 --type-at 60:2 --type-at 100:3 --type-at 140:"up up left"
          --type-at 150:"- - - - - - -" --type-at 200:enter --type-at 220:3 --type-at 260:0
          --frames 300 --shot-at 59:lines.png --shot-at 99:chained.png
          --shot-at 139:zero_based.png --shot-at 199:narrowest.png --shot-at 259:reset.png
          --screenshot end.png --wav run.wav --gif run.gif)
break_args=(--headless --type "x 2" --type-at 40:ctrl+break --type-at 50:3 --frames 80
            --screenshot break.png)

for build in "$@"; do
    for program in tidepool tidepool2; do
        out="$work/$(basename "$build")/$program"
        mkdir -p "$out"
        if [ -e "$build/$program.exe" ]; then
            run=(wine "$(realpath "$build/$program.exe")")
        else
            run=("$(realpath "$build/$program")")
        fi
        (cd "$out" && "${run[@]}" "${run_args[@]}" >stdout.txt 2>"$out.stderr") ||
            { cat "$out.stderr" >&2; exit 1; }
        (cd "$out" && "${run[@]}" "${break_args[@]}" >break.txt 2>"$out.stderr") ||
            { cat "$out.stderr" >&2; exit 1; }
    done
done

first=$(basename "$1")
status=0
for build in "${@:2}"; do
    other=$(basename "$build")
    for program in tidepool tidepool2; do
        for file in lines.png chained.png zero_based.png narrowest.png reset.png end.png \
                    run.wav run.gif stdout.txt break.png break.txt; do
            if ! cmp -s "$work/$first/$program/$file" "$work/$other/$program/$file"; then
                echo "$program $file: $first and $other differ" >&2
                status=1
            fi
        done
    done
done
if [ $status -eq 0 ]; then
    echo "same outputs from $*: $(ls "$work/$first/tidepool" | wc -l) files of each program"
fi
exit $status
