#!/usr/bin/env bash
# The Windows programs' window under wine on a private Xvfb display (wine's own windows,
# never its virtual desktop, which loses the exit status): the window shows, takes keys
# and plays its sound (to an ALSA file sink), and each way a Windows run ends leaves its
# recording complete: Ctrl+Break in the window, the window closed, the session ended.
#
#     tests/platform/windows/window_under_wine.sh WINDOWS_BUILD NATIVE_BUILD
#
# NATIVE_BUILD holds tests/platform/sdl/ask_to_close, which asks a window to close as a
# window manager does. Prints "N passed, N failed".
set -uo pipefail
windows=$(realpath "$1")
native=$(realpath "$2")
work=$(mktemp -d)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
passed=0
failed=0

# A display of its own, the first free one from 122 on.
display=122
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null; kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$display"
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
# Wine's desktop process belongs to this display: a wine server of the runs' own, which
# holds no output of this script's.
wineserver -k 2>/dev/null
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot --init </dev/null >/dev/null 2>&1

# The sound goes to a file: ALSA's default device for the runs is a file sink.
mkdir -p "$work/home"
cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$work/sound.raw"
    format "raw"
}
ASOUND

check() { # what condition...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what" >&2
        failed=$((failed + 1))
    fi
}

# Starts a program's window with a WAV recording; sets $run (its status file) and $window.
start() { # program
    run="$work/$1.$RANDOM"
    mkdir -p "$run"
    (cd "$run" && HOME="$work/home" wine "$windows/$1.exe" --wav run.wav >out.txt 2>err.txt
     echo $? >status) &
    window=$(timeout 60 xdotool search --sync --name "^$1" 2>/dev/null | head -n 1)
}

# Waits up to 20 s for the run to end; true when it ended with `expected`.
endsWith() { # expected
    for _ in $(seq 200); do
        [ -s "$run/status" ] && break
        sleep 0.1
    done
    [ "$(cat "$run/status" 2>/dev/null)" = "$1" ]
}

# A WAV file whose header says what it holds: the recording was completed.
completeWav() {
    local size held
    size=$(stat -c %s "$run/run.wav" 2>/dev/null) || return 1
    held=$(od -An -tu4 -j40 -N4 "$run/run.wav" | tr -d ' ')
    [ "$size" -gt 44 ] && [ "$((held + 44))" -eq "$size" ]
}

titleHas() { xdotool getwindowname "$window" 2>/dev/null | grep -q -- "$1"; }
waitForTitle() { # text
    for _ in $(seq 100); do
        titleHas "$1" && return 0
        sleep 0.1
    done
    return 1
}
soundPlayed() { [ "$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)" -gt 0 ]; }

# The window, its keys and its sound; Ctrl+Break stops tidepool at once.
start tidepool
check "tidepool's window shows" test -n "$window"
xdotool key --window "$window" x 2>/dev/null
xdotool key --window "$window" 3 2>/dev/null
check "keys reach the window (its title reads the drawing)" waitForTitle "zero-based beams"
check "the sound reaches the sound device" soundPlayed
xdotool key --window "$window" ctrl+Break 2>/dev/null
check "Ctrl+Break ends tidepool's run with status 0" endsWith 0
check "Ctrl+Break's run says *Break*" grep -q 'Break' "$run/out.txt"
check "Ctrl+Break's run has its recording complete" completeWav

# The window closed, as a window manager's close button does.
start tidepool2
xdotool key --window "$window" x 2>/dev/null
"$native/tests/platform/sdl/ask_to_close" "$window"
check "closing the window ends the run with status 0" endsWith 0
check "the closed window's run has its recording complete" completeWav

# The session ends (a logoff or a shutdown): the run writes its outputs before it is ended.
start tidepool
xdotool key --window "$window" x 2>/dev/null
waitForTitle "dots" || true
wine wineboot --end-session >/dev/null 2>&1
check "the end of the session ends the run with status 0" endsWith 0
check "the ended session's run has its recording complete" completeWav

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
