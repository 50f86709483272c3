#!/usr/bin/env bash
# A private Firebird server (2.5, 3.0, 4.0 or 5.0) for the tests and the demo: its own
# root folder, configuration, security database, SYSDBA password and loopback port.
# Nothing here touches the system-wide instance or its configuration.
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
#   private-firebird.sh shutdown ROOT full|single|multi PATH
#       shuts the database down, as gfix -shut does, at once.
#   private-firebird.sh stop ROOT
#   private-firebird.sh kill ROOT
#       ends the server at once with SIGKILL, as a crash would; "resume" starts it again.
#   private-firebird.sh resume ROOT
#       starts the server of ROOT again on its port, with its accounts and owner.
#   private-firebird.sh version
#       prints the server's version, e.g. "4.0".
#
# FIREBIRD_VERSION (3.0 or 4.0) picks one of two installed servers; the newest is used
# otherwise. FIREBIRD_VERSION=2.5 or 5.0 runs the server of the test tarball in
# shared/ beside the tree (FIREBIRD25_TARBALL, FIREBIRD50_TARBALL name another),
# unpacked once into build-tools/firebird-VERSION.
set -euo pipefail
# shellcheck source=tools/lib/common.sh
. "$(dirname "$(readlink -f "$0")")/lib/common.sh"
here=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)

die() { echo "private-firebird: $*" >&2; exit 1; }

# Unpacks TARBALL into FOLDER once, by its first caller: tests that start servers at
# once wait on the lock. A tarball of another name or size is unpacked anew.
unpack_once() { # TARBALL FOLDER UNPACK-COMMAND...
    local tarball=$1 folder=$2 stamp
    shift 2
    [ -f "$tarball" ] || die "no Firebird tarball at $tarball"
    stamp="$(basename "$tarball") $(stat -c %s "$tarball")"
    [ "$(cat "$folder/.unpacked" 2>/dev/null)" = "$stamp" ] && return
    mkdir -p "$(dirname "$folder")"
    # The lock's descriptor is the subshell's alone: a server started later must not hold it.
    (
        flock 9
        [ "$(cat "$folder/.unpacked" 2>/dev/null)" = "$stamp" ] && exit 0
        rm -rf "$folder"
        mkdir -p "$folder"
        "$@" "$tarball" "$folder" || { rm -rf "$folder"; die "cannot unpack $tarball"; }
        echo "$stamp" >"$folder/.unpacked"
    ) 9>"$folder.lock"
}
unpack_25() { tar -xzf "$1" -C "$2"; } # TARBALL FOLDER
# The release's own layout: an installer beside the tree it installs, itself a tarball.
unpack_50() { tar -xzOf "$1" --wildcards '*/buildroot.tar.gz' | tar -xzf - -C "$2"; } # TARBALL FOLDER

# Debian 12 installs the programs in /usr/sbin and /usr/bin. Debian 13 keeps them in
# /usr/lib/firebird/VERSION/bin, and its /usr/sbin/firebird and /usr/bin/isql-fb are
# wrappers that set FIREBIRD to the system-wide folder, whose firebird.conf is a link
# to /etc/firebird/VERSION/: they are bypassed so that FIREBIRD names ROOT.
find_server() {
    local v
    # The tarballs' servers. 2.5's finds its ICU in its own lib folder only.
    case ${FIREBIRD_VERSION:-} in
        2.5)
            FB_HOME=$here/build-tools/firebird-2.5
            unpack_once "${FIREBIRD25_TARBALL:-$here/../shared/firebird25/firebird-2.5.9-linux-x64.tar.gz}" "$FB_HOME" unpack_25
            FB_HOME=$FB_HOME/firebird
            VERSION=2.5 SERVER=$FB_HOME/bin/fbserver SERVER_ENV=(LD_LIBRARY_PATH="$FB_HOME/lib")
            # Debian's isql reaches 2.5 through the legacy login; the tarball's would need its lib folder.
            ISQL=$(command -v isql-fb) || die "no isql-fb (install firebird3.0-utils)"
            return ;;
        5.0)
            FB_HOME=$here/build-tools/firebird-5.0
            unpack_once "${FIREBIRD50_TARBALL:-$here/../shared/firebird5/Firebird-5.0.4.1812-0-linux-x64.tar.gz}" "$FB_HOME" unpack_50
            FB_HOME=$FB_HOME/opt/firebird
            # Its own isql: Debian's client library cannot load 5.0's engine (the security
            # database is made embedded), nor show 5.0's types (time zones).
            VERSION=5.0 SERVER=$FB_HOME/bin/firebird ISQL=$FB_HOME/bin/isql ADMIN_ISQL=$FB_HOME/bin/isql
            return ;;
    esac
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
SERVER_ENV=()
find_server
: "${ADMIN_ISQL=$ISQL}"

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
    local root=$1 account=$2 password=$3 db=$4 statement=$5 clauses=${6:-} port user
    port=$(cat "$root/port")
    # isql's connect passes a quoted name on as a delimited one, which 2.5 does not
    # know; its create database takes a quoted name only.
    user="'$account'"
    [ "$VERSION" = 2.5 ] && [ "$statement" = connect ] && user=$account
    { printf "set sql dialect 3;\n%s 'localhost/%s:%s' user %s password '%s'%s;\n" \
        "$statement" "$port" "$db" "$user" "$password" "$clauses"; cat; } | isql_utf8 -q -bail -ch UTF8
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

# The server of ROOT runs the copy of the release that ROOT keeps, when it keeps one.
use_release_copy() { # ROOT
    local from=$FB_HOME to=$1/release
    [ -d "$to" ] && [ "$from" != "$to" ] || return 0
    FB_HOME=$to SERVER=${SERVER/#"$from"/"$to"}
    SERVER_ENV=("${SERVER_ENV[@]/#"LD_LIBRARY_PATH=$from"/"LD_LIBRARY_PATH=$to"}")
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

    # An account that cannot reach the release (unpacked in a tree under /root, closed
    # to others) runs a copy of it in ROOT.
    if [ -n "$user" ] && ! setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups test -x "$SERVER"; then
        cp -a "$FB_HOME" "$root/release"
    fi
    use_release_copy "$root"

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
    local sysdba
    sysdba=$(random_password 20)
    (umask 077; printf '%s' "$sysdba" >"$root/sysdba.password")
    if [ "$VERSION" = 2.5 ]; then
        # 2.5 knows neither providers nor another security database than its root's.
        cat >"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
UdfAccess = None
TempDirectories = $root/tmp
CONF
        : >"$root/aliases.conf"
        cp "$FB_HOME/security2.fdb" "$root/"
    else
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
        # Parallel backups, restores and index builds may use every processor.
        [ "$VERSION" = 5.0 ] && echo "MaxParallelWorkers = $(nproc)" >>"$root/firebird.conf"
        : >"$root/databases.conf"
        printf "create database '%s/security.fdb';\ncreate user SYSDBA password '%s';\ncommit;\n" "$root" "$sysdba" \
            | FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" LC_ALL=C.UTF-8 "$ADMIN_ISQL" -q -user SYSDBA >/dev/null
    fi

    [ -n "$owner" ] && echo "$owner" >"$root/owner.pid"
    if [ -n "$user" ]; then
        echo "$user" >"$root/user"
        chown -R "$user:" "$root"
    fi
    launch "$root" "$port"
    # 2.5's security database comes with SYSDBA's well-known password, changed only
    # once its server runs (2.5 has no embedded access), over a database of its own:
    # 2.5 lets no one open its security database.
    if [ "$VERSION" = 2.5 ] && ! printf "alter user SYSDBA password '%s';\ncommit;\n" "$sysdba" |
        isql_on "$root" SYSDBA masterkey "$root/admin.fdb" "create database" >/dev/null; then
        cmd_stop "$root"
        die "SYSDBA's password could not be set"
    fi
    echo "$port"
}

launch() { # ROOT PORT
    local root=$1 port=$2
    use_release_copy "$root"
    # The server reads file names in its locale's character set: UTF-8, as the desktop sends them.
    # env replaces itself with the server: $! is the server's own id.
    local as=()
    [ -f "$root/user" ] && as=(setpriv --reuid="$(cat "$root/user")" --regid="$(id -g "$(cat "$root/user")")" --init-groups)
    setsid "${as[@]}" env LC_ALL=C.UTF-8 "${SERVER_ENV[@]}" FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" \
        FIREBIRD_TMP="$root/tmp" "$SERVER" -e "$root" </dev/null >>"$root/server.log" 2>&1 &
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
    if [ "$VERSION" = 2.5 ]; then
        user_25 "$@"
        return
    fi
    isql_as "$root" SYSDBA "$(cat "$root/sysdba.password")" "$root/security.fdb" >/dev/null <<SQL
create or alter user $account password '$password';
grant create database to user $account;
commit;
SQL
}

# 2.5 has no "create or alter user", and lets every account create databases: an
# account that exists already is given the new password.
user_25() { # ROOT ACCOUNT PASSWORD
    local root=$1 account=$2 password=$3 sysdba out
    sysdba=$(cat "$root/sysdba.password")
    out=$(printf "create user %s password '%s';\ncommit;\n" "$account" "$password" |
        isql_as "$root" SYSDBA "$sysdba" "$root/admin.fdb" 2>&1) && return
    grep -q 'UNIQUE KEY constraint .* on table "RDB.USERS"' <<<"$out" || die "$out"
    printf "alter user %s password '%s';\ncommit;\n" "$account" "$password" |
        isql_as "$root" SYSDBA "$sysdba" "$root/admin.fdb" >/dev/null
}

cmd_createdb() {
    local root=$1 account=$2 password=$3 path=$4 sql=${5:-/dev/null}
    { cat "$sql"; printf "\ncommit;\n"; } |
        isql_on "$root" "$account" "$password" "$path" "create database" " default character set UTF8" >/dev/null
}

cmd_sql() { isql_as "$@"; }

# Shuts the database at PATH down (full, single or multi), as an administrator does
# before a restore, by the gfix beside the isql of this version (Debian's reaches 2.5).
cmd_shutdown() { # ROOT MODE PATH
    local root=$1 mode=$2 path=$3 gfix
    gfix=$(dirname "$ISQL")/gfix
    [ -x "$gfix" ] || gfix=$(command -v gfix) || die "no gfix beside $ISQL nor on the PATH"
    LC_ALL=C.UTF-8 "$gfix" -shut "$mode" -force 0 -user SYSDBA \
        -password "$(cat "$root/sysdba.password")" "localhost/$(cat "$root/port"):$path"
}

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
[ $# -ge 2 ] || die "usage: $0 start|user|createdb|sql|shutdown|stop|kill|resume ROOT ... | version"
command=$1; shift
case $command in
    start) cmd_start "$@" ;;
    user) [ $# -eq 3 ] || die "usage: user ROOT ACCOUNT PASSWORD"; cmd_user "$@" ;;
    createdb) [ $# -ge 4 ] || die "usage: createdb ROOT ACCOUNT PASSWORD PATH [SQL-FILE]"; cmd_createdb "$@" ;;
    sql) [ $# -eq 4 ] || die "usage: sql ROOT ACCOUNT PASSWORD PATH"; cmd_sql "$@" ;;
    shutdown) [ $# -eq 3 ] || die "usage: shutdown ROOT full|single|multi PATH"; cmd_shutdown "$@" ;;
    stop) cmd_stop "$@" ;;
    kill) cmd_kill "$@" ;;
    resume) cmd_resume "$@" ;;
    *) die "unknown command $command" ;;
esac
