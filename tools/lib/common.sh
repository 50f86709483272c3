# shellcheck shell=bash
# What the project's shell scripts share. Sourced, not run: each script names it by a
# path relative to its own file, so it is found wherever the tree is (a clone, the
# Debian 13 root's copy).

# A password of LENGTH letters and digits, for accounts of a test or the demo. Three
# bytes a character leave more than enough once base64's symbols are dropped.
random_password() { # LENGTH
    local length=$1 s
    s=$(head -c $((length * 3)) /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
    echo "${s:0:length}"
}

# Whether process PID still runs: a zombie has ended, though kill -0 still finds it
# until its new parent reaps it.
process_runs() { # PID
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# Whether process PID is gone within SECONDS.
ended_within() { # PID SECONDS
    for _ in $(seq $(($2 * 10))); do process_runs "$1" || return 0; sleep 0.1; done
    return 1
}

# Ends a test script as failed, saying why; a script that has more to show (a log, a
# picture of the screen) defines on_failure, which runs first.
fail() { # WHY...
    echo "FAIL: $*" >&2
    if declare -F on_failure >/dev/null; then on_failure; fi
    exit 1
}

# Installs PACKAGE when TOOL is not on the PATH: CI's stages that make Debian roots need
# tools that only they use.
need_tool() { # TOOL PACKAGE
    command -v "$1" >/dev/null && return
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2"; } >/dev/null ||
        fail "$1 is missing, and apt-get install $2 failed"
}

# Whether something listens on 127.0.0.1:PORT: a connection is tried, and closed at once.
port_in_use() { # PORT
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The stages of a long run and the time each took. The caller may set stage_mark (the
# prefix of its lines) and stage_width (the names' column) to tell its lines from those
# of the runs it starts.
stage_mark='====' stage_width=28 stage_times=() stage_jobs=()
stage() { # NAME COMMAND...: runs one stage and notes its time whatever its outcome; a failure ends the run
    local name=$1 start=$SECONDS status=0
    shift
    echo "$stage_mark $name"
    "$@" || status=$?
    stage_ended "$name" $((SECONDS - start)) $status
    if [ $status != 0 ]; then stage_report; exit $status; fi
}
stage_ended() { # NAME SECONDS STATUS
    stage_times+=("$(printf '%-*s %5d s%s' "$stage_width" "$1" "$2" "$([ "$3" = 0 ] || echo '  FAILED')")")
    echo "$stage_mark $1: $2 s"
}
# Stages that mostly wait on servers may run at once: each is started with
# stage_beside, and stage_wait shows their output and times in the order they started.
stage_beside() { # NAME COMMAND...
    local name=$1 log
    shift
    log=$(mktemp "${TMPDIR:-/tmp}/stage-XXXXXX")
    (
        start=$SECONDS status=0
        "$@" >"$log" 2>&1 </dev/null || status=$?
        echo "$status $((SECONDS - start))" >"$log.end"
    ) &
    stage_jobs+=("$!" "$name" "$log")
    echo "$stage_mark $name: started"
}
stage_wait() { # a failure among them ends the run, once all have ended
    local i status seconds failed=0
    for ((i = 0; i < ${#stage_jobs[@]}; i += 3)); do
        wait "${stage_jobs[i]}" || true
        read -r status seconds <"${stage_jobs[i + 2]}.end" || status=1 seconds=0
        echo "$stage_mark ${stage_jobs[i + 1]}"
        cat "${stage_jobs[i + 2]}"
        stage_ended "${stage_jobs[i + 1]}" "$seconds" "$status"
        [ "$status" = 0 ] || failed=$status
        rm -f "${stage_jobs[i + 2]}" "${stage_jobs[i + 2]}.end"
    done
    stage_jobs=()
    if [ "$failed" != 0 ]; then stage_report; exit "$failed"; fi
}
stage_report() { # the time of each stage so far, and of the whole run
    echo "$stage_mark time per stage"
    printf '%s\n' "${stage_times[@]}"
    echo "$stage_mark total: $SECONDS s"
}
