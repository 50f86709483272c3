#!/usr/bin/env bash
# The part of screenshot.sh that runs on the virtual X server (under xvfb-run): starts
# the program, waits for its painted window and saves a picture of it.
#
#   screenshot-inside.sh PROGRAM OUTPUT.png CAPTION EXPECTED-SIZE
set -euo pipefail
program=$1 output=$2 caption=$3 expected_size=$4
# A stray Qt option shows that the program reads no command-line argument: were it
# read, the window would go to the offscreen platform and never appear here.
frame=$(mktemp --suffix=.png)
"$program" -platform offscreen &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$frame"' EXIT
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { echo "screenshot: the program ended early" >&2; exit 1; }
    # Taken again until the window is mapped and painted (a blank frame has one colour).
    id=$(xwininfo -name "$caption" 2>/dev/null | awk '/Window id:/ {print $4}' || true)
    if [ -n "$id" ] && timeout 20 import -window "$id" "$frame" 2>/dev/null &&
       [ "$(identify -format '%k' "$frame")" -gt 16 ]; then
        size=$(identify -format '%wx%h' "$frame")
        install -m 644 "$frame" "$output"
        if [ "$size" != "$expected_size" ]; then
            echo "screenshot: the picture is $size, the window is $expected_size" >&2
            exit 1
        fi
        echo "screenshot: $output ($size)"
        exit 0
    fi
    sleep 0.2
done
echo "screenshot: no window captioned \"$caption\" appeared" >&2
exit 1
