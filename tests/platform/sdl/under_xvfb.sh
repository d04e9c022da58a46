#!/usr/bin/env bash
# Runs a test binary on a private Xvfb display of 1280 x 1024 pixels. Exits 77 (skipped)
# when Xvfb or xdotool is not installed.
set -u
for tool in xvfb-run Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
exec timeout 220 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
