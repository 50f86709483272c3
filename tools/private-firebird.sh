#!/usr/bin/env bash
# A private Firebird 3 server for the tests and the demo: its own root folder,
# security database, SYSDBA password and loopback port. Nothing here touches the
# system-wide instance.
#
#   private-firebird.sh start ROOT [--port N] [--owner PID]
#       prints the port; ROOT/port, ROOT/sysdba.password and ROOT/server.pid are written.
#       With --owner, the server is stopped as soon as that process ends.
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
set -euo pipefail

FB_HOME=/usr/lib/x86_64-linux-gnu/firebird/3.0
SERVER=/usr/sbin/firebird
ISQL=isql-fb

die() { echo "private-firebird: $*" >&2; exit 1; }

new_password() { local s; s=$(head -c 64 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9'); echo "${s:0:20}"; }

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
    local p
    for _ in $(seq 200); do
        p=$(( 20000 + RANDOM % 40000 ))
        port_in_use "$p" || { echo "$p"; return; }
    done
    die "no free port found"
}

# isql reads the login from its input so that no password shows in the process list.
isql_as() { # ROOT ACCOUNT PASSWORD DATABASE-SPEC
    local root=$1 account=$2 password=$3 db=$4 port
    port=$(cat "$root/port")
    { printf "set sql dialect 3;\nconnect 'localhost/%s:%s' user '%s' password '%s';\n" \
        "$port" "$db" "$account" "$password"; cat; } | "$ISQL" -q -bail -ch UTF8
}

cmd_start() {
    local root=$1; shift
    local port="" owner=""
    while [ $# -gt 0 ]; do
        case $1 in
            --port) port=$2; shift 2 ;;
            --owner) owner=$2; shift 2 ;;
            *) die "unknown option $1" ;;
        esac
    done
    [ -x "$SERVER" ] || die "$SERVER is missing (install firebird3.0-server)"
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    [ -e "$root/server.pid" ] && die "$root already holds a server"
    [ -n "$port" ] || port=$(free_port)
    port_in_use "$port" && die "port $port is in use"

    local entry
    for entry in "$FB_HOME"/*; do
        case $(basename "$entry") in firebird.conf|databases.conf) ;; *) ln -sfn "$entry" "$root/" ;; esac
    done
    mkdir -p "$root/lock" "$root/tmp"
    cat >"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $root/security3.fdb
UdfAccess = None
TempDirectories = $root/tmp
CONF
    : >"$root/databases.conf"

    local sysdba
    sysdba=$(new_password)
    (umask 077; printf '%s' "$sysdba" >"$root/sysdba.password")
    printf "create database '%s/security3.fdb';\ncreate user SYSDBA password '%s';\ncommit;\n" "$root" "$sysdba" \
        | FIREBIRD=$root "$ISQL" -q -user SYSDBA >/dev/null

    [ -n "$owner" ] && echo "$owner" >"$root/owner.pid"
    launch "$root" "$port"
    echo "$port"
}

launch() { # ROOT PORT
    local root=$1 port=$2
    # The server reads file names in its locale's character set: UTF-8, as the desktop sends them.
    LC_ALL=C.UTF-8 FIREBIRD=$root FIREBIRD_LOCK=$root/lock FIREBIRD_TMP=$root/tmp \
        setsid "$SERVER" -e "$root" </dev/null >>"$root/server.log" 2>&1 &
    local pid=$!
    echo "$pid" >"$root/server.pid"
    echo "$port" >"$root/port"

    for _ in $(seq 100); do
        port_in_use "$port" && break
        kill -0 "$pid" 2>/dev/null || die "the server ended at start: $(cat "$root/server.log")"
        sleep 0.1
    done
    port_in_use "$port" || { kill "$pid"; die "the server did not answer on port $port"; }

    if [ -f "$root/owner.pid" ]; then
        local owner
        owner=$(cat "$root/owner.pid")
        # Stops the server when its owner ends, even by a signal that leaves no time to clean up.
        ( trap '' INT TERM HUP
          while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 0.5; done
          kill "$pid" 2>/dev/null || true ) </dev/null >/dev/null 2>&1 &
        echo $! >"$root/watchdog.pid"
    fi
}

cmd_kill() {
    local root=$1 pid
    pid=$(cat "$root/server.pid") || die "$root holds no server"
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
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
    isql_as "$root" SYSDBA "$(cat "$root/sysdba.password")" "$root/security3.fdb" >/dev/null <<SQL
create or alter user $account password '$password';
grant create database to user $account;
commit;
SQL
}

cmd_createdb() {
    local root=$1 account=$2 password=$3 path=$4 sql=${5:-/dev/null} port
    port=$(cat "$root/port")
    { printf "set sql dialect 3;\ncreate database 'localhost/%s:%s' user '%s' password '%s' default character set UTF8;\n" \
        "$port" "$path" "$account" "$password"; cat "$sql"; printf "\ncommit;\n"; } | "$ISQL" -q -bail -ch UTF8 >/dev/null
}

cmd_sql() { isql_as "$@"; }

cmd_stop() {
    local root=$1 pid
    [ -f "$root/watchdog.pid" ] && { kill "$(cat "$root/watchdog.pid")" 2>/dev/null || true; rm -f "$root/watchdog.pid"; }
    [ -f "$root/server.pid" ] || return 0
    pid=$(cat "$root/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$root/server.pid"
}

[ $# -ge 2 ] || die "usage: $0 start|user|createdb|sql|stop|kill|resume ROOT ..."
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
