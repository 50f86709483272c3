#!/usr/bin/env bash
# Starts the real program under a virtual X server and saves a picture of its window.
#
#   screenshot.sh PROGRAM OUTPUT.png
#
# The picture is checked to have the window's client size (524 x 469): without a
# window manager the window has no frame. Needs the Debian packages xvfb and xauth
# (xvfb-run), x11-utils (xwininfo) and imagemagick (import, identify). Exits with 77 when no virtual X
# server can be started.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PROGRAM OUTPUT.png" >&2; exit 2; }
program=$(realpath "$1")
output=$(realpath -m "$2")
caption="Utilitario de Restore/Backup"
expected_size=524x469

command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is missing (install xvfb and xauth); skipped" >&2; exit 77; }
for tool in import identify xwininfo; do
    command -v $tool >/dev/null || { echo "screenshot: $tool is missing (install imagemagick and x11-utils)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot: $program is not a program" >&2; exit 1; }

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'SCRIPT'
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
SCRIPT

# xvfb-run answers 1 both for its own failure and the script's; tell them apart first.
if ! timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" true 2>/dev/null; then
    echo "screenshot: the virtual X server cannot start; skipped" >&2
    exit 77
fi
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$program" "$output" "$caption" "$expected_size"
