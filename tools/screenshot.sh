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
# What runs on the virtual X server.
inside=$(dirname "$(readlink -f "$0")")/screenshot-inside.sh

command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is missing (install xvfb and xauth); skipped" >&2; exit 77; }
for tool in import identify xwininfo; do
    command -v $tool >/dev/null || { echo "screenshot: $tool is missing (install imagemagick and x11-utils)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot: $program is not a program" >&2; exit 1; }

# xvfb-run answers 1 both for its own failure and the script's; tell them apart first.
if ! timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" true 2>/dev/null; then
    echo "screenshot: the virtual X server cannot start; skipped" >&2
    exit 77
fi
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$inside" "$program" "$output" "$caption" "$expected_size"
