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

# Whether something listens on 127.0.0.1:PORT: a connection is tried, and closed at once.
port_in_use() { # PORT
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The stages of a long run and the time each took. The caller may set stage_mark (the
# prefix of its lines) and stage_width (the names' column) to tell its lines from those
# of the runs it starts.
stage_mark='====' stage_width=28 stage_times=()
stage() { # NAME COMMAND...: runs one stage and notes its time whatever its outcome; a failure ends the run
    local name=$1 start=$SECONDS status=0
    shift
    echo "$stage_mark $name"
    "$@" || status=$?
    stage_times+=("$(printf '%-*s %5d s%s' "$stage_width" "$name" $((SECONDS - start)) "$([ $status = 0 ] || echo '  FAILED')")")
    echo "$stage_mark $name: $((SECONDS - start)) s"
    if [ $status != 0 ]; then stage_report; exit $status; fi
}
stage_report() { # the time of each stage so far, and of the whole run
    echo "$stage_mark time per stage"
    printf '%s\n' "${stage_times[@]}"
    echo "$stage_mark total: $SECONDS s"
}
