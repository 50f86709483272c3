#!/usr/bin/env bash
# The demo that tools/run.sh ends in (tools/demo.sh), and the signals that end it: SIGTERM
# or SIGHUP to the script, or Ctrl-C's SIGINT to its process group, end the program (with
# its own status 0, as a signal to an idle program does) and the demo's server, and the
# demo's folder is removed.
#
#   demo_signal_test.sh DEMO-SCRIPT PROGRAM PASSWORD-COMMAND
set -euo pipefail
# shellcheck source=tools/lib/common.sh
. "$(dirname "$(realpath "$0")")/../../tools/lib/common.sh"
demo=$(realpath "$1")
program=$(realpath "$2")
passwords=$(realpath "$3")
work=$(mktemp -d)
leftovers=() # what a failed case may leave running
trap 'kill -9 "${leftovers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
on_failure() { if [ -f "${log:-}" ]; then sed 's/^/  demo: /' "$log" >&2; fi; }

# The id of PARENT's child that runs PROGRAM (the password command shares its short name).
child_running() { # PARENT PROGRAM
    local child
    for child in $(awk -v parent="$1" '$4 == parent {print $1}' /proc/[0-9]*/stat 2>/dev/null || true); do
        [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$2" ] && echo "$child"
    done
    return 0
}

# CASE: how the signal is sent.
cases=("TERM to the script" "HUP to the script" "INT to the process group")
for case in "${cases[@]}"; do
    signal=${case%% *}
    folder=$work/$signal
    log=$folder/log
    mkdir -p "$folder/runtime"
    chmod 700 "$folder/runtime"
    # A process group of its own, as a terminal's job has, with SIGINT as a terminal leaves it.
    TMPDIR=$folder QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$folder/runtime \
        setsid env --default-signal=INT bash "$demo" "$program" "$passwords" >"$log" 2>&1 &
    script=$!
    running=""
    for _ in $(seq 1200); do
        running=$(child_running "$script" "$program")
        [ -n "$running" ] && break
        kill -0 "$script" 2>/dev/null || fail "$case: the demo ended before the program started"
        sleep 0.1
    done
    [ -n "$running" ] || fail "$case: the program did not start"
    server=$(cat "$folder"/utilitario-demo-*/servidor/server.pid) || fail "$case: no demo server"
    leftovers+=("$script" "$running" "$server")
    kill -0 "$server" || fail "$case: the demo server is not running"
    # The file dialog opens in the program's working folder: the demo's data folder.
    data=$(realpath "$folder"/utilitario-demo-*/dados)
    [ "$(readlink "/proc/$running/cwd")" = "$data" ] ||
        fail "$case: the program runs in $(readlink "/proc/$running/cwd"), not in $data"
    sleep 1 # the window up, idle

    case $case in
        *"process group") kill -"$signal" -- -"$script" ;;
        *) kill -"$signal" "$script" ;;
    esac

    ended_within "$script" 60 || fail "$case: the demo still runs"
    status=0
    wait "$script" || status=$?
    ended_within "$running" 1 || fail "$case: the program still runs after the demo ended"
    ended_within "$server" 1 || fail "$case: the demo server still runs after the demo ended"
    [ "$status" = 0 ] || fail "$case: the demo ended with status $status"
    compgen -G "$folder/utilitario-demo-*" >/dev/null && fail "$case: the demo's folder is left behind"
    echo "ok: $case ended the program and the demo server"
done
