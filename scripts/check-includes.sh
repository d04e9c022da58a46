#!/usr/bin/env bash
# Checks that every #include in the source tree follows the one direction of the layout
# (HACKING.md): app -> back-ends -> platform -> pc; the program's folders see only the
# platform contract, and one another one way (render -> core -> waves, sound); record,
# speaker_sound and the system's services (os/, posix/, windows/) see only pc and os/
# (record also the Recorder interface it implements); nothing includes app;
# only the back-end of a library includes that library's headers.
# Usage: scripts/check-includes.sh [src folder]   Prints each violation; exit 1 if any.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

logic='core/ waves/ render/ sound/'
# What each folder may include from the project, as path prefixes ("=" marks one file, "+"
# the files of one folder, not those of the folders in it).
allowed() {
    case $1 in
    common) echo "common/" ;;
    # The program's folders in one direction: render -> core -> waves, sound.
    waves) echo "common/ waves/" ;;
    sound) echo "common/ sound/ =platform/platform.h" ;;
    core) echo "common/ core/ waves/ sound/ =platform/platform.h" ;;
    render) echo "common/ $logic =platform/platform.h" ;;
    platform/pc) echo "common/ platform/pc/" ;;
    platform/os) echo "common/ platform/os/" ;;
    platform/posix | platform/windows) echo "common/ platform/pc/ platform/os/ $1/" ;;
    platform/record) echo "common/ platform/pc/ platform/os/ =platform/recorder.h $1/" ;;
    platform/speaker_sound) echo "common/ platform/pc/ $1/" ;;
    platform) echo "common/ platform/pc/ +platform/ =platform/os/process.h" ;;
    platform/*) echo "common/ platform/pc/ platform/speaker_sound/ platform/os/ =platform/exit_status.h =platform/platform.h =platform/platform_base.h =platform/frame_pacer.h =platform/run_options.h =platform/readout_values.h =platform/backend.h =platform/recorder.h =platform/placement.h =platform/pace_ladder.h =platform/notices.h =platform/chords.h =platform/key_action.h =platform/keyboard_platform.h =platform/speaker_busy.h $1/" ;;
    app) echo "common/ $logic platform/ app/" ;;
    *) echo "" ;;
    esac
}
# Libraries of the system that only one folder, or one file, may use.
owner_of_system_header() {
    case $1 in
    SDL*.h | SDL2/*) echo platform/sdl ;;
    png.h) echo platform/record ;;
    gif_lib.h) echo platform/record/gif_file.cpp ;;
    emscripten.h | emscripten/*) echo platform/web ;;
    X11/*) echo platform/sdl ;;
    windows.h | shellapi.h | io.h) echo platform/windows ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    folder=$(dirname "$file")
    folder=${folder#./}
    rules=$(allowed "$folder")
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [[ $line =~ \#include\ \"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            ok=0
            for rule in $rules; do
                if [[ $rule == =* ]]; then
                    [ "$target" = "${rule#=}" ] && ok=1
                elif [[ $rule == +* ]]; then
                    [[ $target == "${rule#+}"* && ${target#"${rule#+}"} != */* ]] && ok=1
                elif [[ $target == "$rule"* ]]; then
                    ok=1
                fi
            done
            if [ $ok -eq 0 ]; then
                echo "$file includes \"$target\", which $folder may not see"
                status=1
            fi
        elif [[ $line =~ \#include\ \<([^\>]+)\> ]]; then
            target=${BASH_REMATCH[1]}
            owner=$(owner_of_system_header "$target")
            if [ -n "$owner" ] && [ "$owner" != "$folder" ] && [ "$owner" != "$file" ]; then
                echo "$file includes <$target>, which only $owner may use"
                status=1
            fi
            case " $logic " in
            *" $folder/ "*)
                if [[ $target == *.h ]]; then
                    echo "$file includes <$target>: the program's logic uses only the C++ library"
                    status=1
                fi
                ;;
            esac
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*/#include /')
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort)
exit $status
