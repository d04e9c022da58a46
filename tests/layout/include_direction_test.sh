#!/usr/bin/env bash
# The include check passes on the tree and catches includes against the layout's direction
# in a small tree made for it.
set -euo pipefail
check=$1
src=$2
"$check" "$src"

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{core,waves,sound,render,platform/pc,platform/sdl,platform/record,app}
expect_refused() { # folder/file, include line
    rm -rf "${fixture:?}"/*/*.cpp "$fixture"/platform/*/*.cpp
    echo "$2" >"$fixture/$1"
    if "$check" "$fixture" >/dev/null; then
        echo "not refused: $1 with $2"
        exit 1
    fi
}
expect_refused core/a.cpp '#include "platform/pc/screen.h"'          # logic past the contract
expect_refused core/a.cpp '#include "platform/sdl/sdl_platform.h"'   # logic to a back-end
expect_refused core/a.cpp '#include <unistd.h>'                      # logic to the system
expect_refused waves/a.cpp '#include "core/program.h"'               # the program's folders
expect_refused sound/a.cpp '#include "core/program.h"'               # one way only
expect_refused core/a.cpp '#include "render/title_clock.h"'
expect_refused waves/a.cpp '#include "sound/tunes.h"'
expect_refused platform/pc/a.cpp '#include "platform/platform_base.h"' # pc upwards
expect_refused platform/pc/a.cpp '#include <SDL.h>'                  # SDL outside its folder
expect_refused platform/record/a.cpp '#include <gif_lib.h>'          # giflib outside its file
expect_refused platform/record/a.cpp '#include "app/outputs.h"'      # nothing includes app
expect_refused platform/sdl/a.cpp '#include "platform/record/png_writer.h"'
expect_refused platform/a.cpp '#include "platform/record/gif_recording.h"' # the base to a writer
expect_refused platform/record/a.cpp '#include "platform/platform_base.h"' # a writer upwards
echo '#include "platform/platform.h"' >"$fixture/core/ok.cpp"
rm -f "$fixture"/platform/*/*.cpp "$fixture"/app/*.cpp
"$check" "$fixture"
