#!/usr/bin/env bash
# A private Firebird server (3.0 or 4.0) for the tests and the demo: its own root folder,
# configuration, security database, SYSDBA password and loopback port. Nothing here
# touches the system-wide instance or its configuration.
#
#   private-firebird.sh start ROOT [--port N] [--owner PID] [--user ACCOUNT]
#       prints the port; ROOT/port, ROOT/sysdba.password and ROOT/server.pid are written.
#       With --user, the server runs as that system account (as Debian's runs as
#       firebird), which is given ROOT. With --owner, the server is stopped as soon as
#       that process ends. A start that
#       fails leaves no process behind.
#   private-firebird.sh user ROOT ACCOUNT PASSWORD
#       creates (or resets) an account allowed to create databases.
#   private-firebird.sh createdb ROOT ACCOUNT PASSWORD PATH [SQL-FILE]
#       creates a database owned by ACCOUNT, then runs SQL-FILE in it.
#   private-firebird.sh sql ROOT ACCOUNT PASSWORD PATH < SQL
#       runs SQL from standard input in an existing database.
#   private-firebird.sh stop ROOT
#   private-firebird.sh kill ROOT
#       ends the server at once with SIGKILL, as a crash would; "resume" starts it again.
#   private-firebird.sh resume ROOT
#       starts the server of ROOT again on its port, with its accounts and owner.
#   private-firebird.sh version
#       prints the server's version, e.g. "4.0".
#
# FIREBIRD_VERSION (3.0 or 4.0) picks one of two installed servers; the newest is used
# otherwise.
set -euo pipefail
# shellcheck source=tools/lib/common.sh
. "$(dirname "$(readlink -f "$0")")/lib/common.sh"

die() { echo "private-firebird: $*" >&2; exit 1; }

# Debian 12 installs the programs in /usr/sbin and /usr/bin. Debian 13 keeps them in
# /usr/lib/firebird/VERSION/bin, and its /usr/sbin/firebird and /usr/bin/isql-fb are
# wrappers that set FIREBIRD to the system-wide folder, whose firebird.conf is a link
# to /etc/firebird/VERSION/: they are bypassed so that FIREBIRD names ROOT.
find_server() {
    local v
    for v in ${FIREBIRD_VERSION:-4.0 3.0}; do
        if [ -x "/usr/lib/firebird/$v/bin/firebird" ]; then
            VERSION=$v SERVER=/usr/lib/firebird/$v/bin/firebird ISQL=/usr/lib/firebird/$v/bin/isql-fb
            FB_HOME=/usr/lib/x86_64-linux-gnu/firebird/$v
            return
        fi
    done
    if [ "${FIREBIRD_VERSION:-3.0}" = 3.0 ] && [ -x /usr/sbin/firebird ] &&
        ! head -c 2 /usr/sbin/firebird | grep -q '#!'; then
        VERSION=3.0 SERVER=/usr/sbin/firebird ISQL=/usr/bin/isql-fb FB_HOME=/usr/lib/x86_64-linux-gnu/firebird/3.0
        return
    fi
    die "no Firebird ${FIREBIRD_VERSION:-3.0 or 4.0} server on this system (install firebird3.0-server or firebird4.0-server)"
}
find_server

# Below the ports the kernel hands to outgoing connections: the server cannot listen on
# a port that a client's socket holds, and connecting to it does not show that.
free_port() {
    local p low=32768 first=10000
    read -r low _ </proc/sys/net/ipv4/ip_local_port_range || true
    [ "$low" -gt $((first + 1000)) ] || first=1024
    for _ in $(seq 200); do
        p=$((first + RANDOM % (low - first)))
        port_in_use "$p" || { echo "$p"; return; }
    done
    die "no free port found"
}

# Under a caller's C locale isql turns the accents of the file names in its input into
# '?'; that input is UTF-8, so isql runs with a UTF-8 locale.
isql_utf8() { LC_ALL=C.UTF-8 "$ISQL" "$@"; }

# Runs standard input in a database of ROOT's server, reached over its port, after
# STATEMENT ("connect" or "create database") and its CLAUSES. isql reads the login from
# its input so that no password shows in the process list.
isql_on() { # ROOT ACCOUNT PASSWORD DATABASE STATEMENT [CLAUSES]
    local root=$1 account=$2 password=$3 db=$4 statement=$5 clauses=${6:-} port
    port=$(cat "$root/port")
    { printf "set sql dialect 3;\n%s 'localhost/%s:%s' user '%s' password '%s'%s;\n" \
        "$statement" "$port" "$db" "$account" "$password" "$clauses"; cat; } | isql_utf8 -q -bail -ch UTF8
}
isql_as() { isql_on "$1" "$2" "$3" "$4" connect; } # ROOT ACCOUNT PASSWORD DATABASE

# Firebird 4.0 refuses a module whose real path is not the one it loaded it by, so
# the modules are linked (or copied) into a real folder of ROOT, not reached through
# a link to the installation's folder.
link_modules() { # ROOT FOLDER
    local root=$1 folder=$2 entry target
    mkdir -p "$root/$folder"
    for entry in "$FB_HOME/$folder"/*; do
        if [ -f "$entry" ] && [ ! -L "$entry" ] && [[ $entry == *.so ]]; then
            target=$root/$folder/$(basename "$entry")
            rm -f "$target"
            ln "$entry" "$target" 2>/dev/null || cp "$entry" "$target"
        else
            ln -sfn "$FB_HOME/$folder/$(basename "$entry")" "$root/$folder/"
        fi
    done
}

cmd_start() {
    local root=$1; shift
    local port="" owner="" user=""
    while [ $# -gt 0 ]; do
        case $1 in
            --port) port=$2; shift 2 ;;
            --owner) owner=$2; shift 2 ;;
            --user) user=$2; shift 2 ;;
            *) die "unknown option $1" ;;
        esac
    done
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    [ -e "$root/server.pid" ] && die "$root already holds a server"
    [ -n "$port" ] || port=$(free_port)
    port_in_use "$port" && die "port $port is in use"

    # Everything of the installation but its configuration and security database.
    local entry name
    for entry in "$FB_HOME"/*; do
        name=$(basename "$entry")
        case $name in
            firebird.conf | databases.conf | security*.fdb | fb_guard) ;;
            plugins | intl) link_modules "$root" "$name" ;;
            *) ln -sfn "$FB_HOME/$name" "$root/" ;;
        esac
    done
    mkdir -p "$root/lock" "$root/tmp"
    # The engine is named: Debian 13's Firebird 3.0 runs on the 4.0 client library,
    # whose default engine is 4.0's.
    local engine
    engine=$(basename "$(ls "$FB_HOME"/plugins/libEngine*.so | head -1)" .so)
    cat >"$root/firebird.conf" <<CONF
Providers = Remote, ${engine#lib}, Loopback
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security.fdb
UdfAccess = None
TempDirectories = $root/tmp
CONF
    : >"$root/databases.conf"

    local sysdba
    sysdba=$(random_password 20)
    (umask 077; printf '%s' "$sysdba" >"$root/sysdba.password")
    printf "create database '%s/security.fdb';\ncreate user SYSDBA password '%s';\ncommit;\n" "$root" "$sysdba" \
        | FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" isql_utf8 -q -user SYSDBA >/dev/null

    [ -n "$owner" ] && echo "$owner" >"$root/owner.pid"
    if [ -n "$user" ]; then
        echo "$user" >"$root/user"
        chown -R "$user:" "$root"
    fi
    launch "$root" "$port"
    echo "$port"
}

launch() { # ROOT PORT
    local root=$1 port=$2
    # The server reads file names in its locale's character set: UTF-8, as the desktop sends them.
    # env replaces itself with the server: $! is the server's own id.
    local as=()
    [ -f "$root/user" ] && as=(setpriv --reuid="$(cat "$root/user")" --regid="$(id -g "$(cat "$root/user")")" --init-groups)
    setsid "${as[@]}" env LC_ALL=C.UTF-8 FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp" \
        "$SERVER" -e "$root" </dev/null >>"$root/server.log" 2>&1 &
    local pid=$!
    echo "$pid" >"$root/server.pid"
    echo "$port" >"$root/port"

    # Thirty seconds: a loaded machine may take long to start a server.
    for _ in $(seq 300); do
        port_in_use "$port" && break
        if ! kill -0 "$pid" 2>/dev/null; then
            rm -f "$root/server.pid"
            die "the server ended at start: $(cat "$root/server.log")"
        fi
        sleep 0.1
    done
    if ! port_in_use "$port"; then
        end_server "$root"
        die "the server did not answer on port $port: $(cat "$root/server.log" "$root"/firebird*.log 2>/dev/null)"
    fi

    if [ -f "$root/owner.pid" ]; then
        local owner
        owner=$(cat "$root/owner.pid")
        # Stops the server when its owner ends, even by a signal that leaves no time to clean up.
        # A server too slow to shut down (a loaded machine) is killed after five seconds.
        ( trap '' INT TERM HUP
          while kill -0 "$owner" 2>/dev/null && process_runs "$pid"; do sleep 0.5; done
          kill "$pid" 2>/dev/null || true
          for _ in $(seq 50); do process_runs "$pid" || exit 0; sleep 0.1; done
          kill -9 "$pid" 2>/dev/null || true ) </dev/null >/dev/null 2>&1 &
        echo $! >"$root/watchdog.pid"
    fi
}

cmd_kill() {
    local root=$1 pid
    pid=$(cat "$root/server.pid") || die "$root holds no server"
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 50); do process_runs "$pid" || break; sleep 0.1; done
    rm -f "$root/server.pid"
}

cmd_resume() {
    local root=$1 port
    [ -e "$root/server.pid" ] && die "$root already holds a server"
    port=$(cat "$root/port")
    for _ in $(seq 50); do port_in_use "$port" || break; sleep 0.1; done
    launch "$root" "$port"
}

cmd_user() {
    local root=$1 account=$2 password=$3
    isql_as "$root" SYSDBA "$(cat "$root/sysdba.password")" "$root/security.fdb" >/dev/null <<SQL
create or alter user $account password '$password';
grant create database to user $account;
commit;
SQL
}

cmd_createdb() {
    local root=$1 account=$2 password=$3 path=$4 sql=${5:-/dev/null}
    { cat "$sql"; printf "\ncommit;\n"; } |
        isql_on "$root" "$account" "$password" "$path" "create database" " default character set UTF8" >/dev/null
}

cmd_sql() { isql_as "$@"; }

# Ends the server of ROOT: politely, then with SIGKILL after five seconds.
end_server() {
    local root=$1 pid
    [ -f "$root/server.pid" ] || return 0
    pid=$(cat "$root/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do process_runs "$pid" || break; sleep 0.1; done
    # A server too slow to shut down is killed, and gone before this returns.
    if process_runs "$pid"; then
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do process_runs "$pid" || break; sleep 0.1; done
    fi
    rm -f "$root/server.pid"
}

cmd_stop() {
    local root=$1
    [ -f "$root/watchdog.pid" ] && { kill "$(cat "$root/watchdog.pid")" 2>/dev/null || true; rm -f "$root/watchdog.pid"; }
    end_server "$root"
}

[ "${1:-}" = version ] && { echo "$VERSION"; exit 0; }
[ $# -ge 2 ] || die "usage: $0 start|user|createdb|sql|stop|kill|resume ROOT ... | version"
command=$1; shift
case $command in
    start) cmd_start "$@" ;;
    user) [ $# -eq 3 ] || die "usage: user ROOT ACCOUNT PASSWORD"; cmd_user "$@" ;;
    createdb) [ $# -ge 4 ] || die "usage: createdb ROOT ACCOUNT PASSWORD PATH [SQL-FILE]"; cmd_createdb "$@" ;;
    sql) [ $# -eq 4 ] || die "usage: sql ROOT ACCOUNT PASSWORD PATH"; cmd_sql "$@" ;;
    stop) cmd_stop "$@" ;;
    kill) cmd_kill "$@" ;;
    resume) cmd_resume "$@" ;;
    *) die "unknown command $command" ;;
esac
