#!/usr/bin/env bash
# The real-server tests against Debian 13's Firebird 4.0, and the Debian package on
# Debian 13 (run as root, after tools/test.sh has built the tests and the package):
#  - a minimal Debian 13 root is made with debootstrap inside the build folder, with
#    firebird4.0-server in it;
#  - the tests folder (TMPDIR) is mounted at the same path inside the root, so that the
#    server there and the tests here name the same files;
#  - the tests of the service client, of data safety and of the command run unchanged,
#    each starting its private server inside the root (PRIVATE_FIREBIRD_CHROOT);
#  - the package is installed in the root with apt, and its command backs up and
#    restores a database there with Debian 13's own client library; its window starts
#    on the offscreen platform and ends on SIGTERM.
# Prints how long each step took. Every mount and process is gone when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD_DIR:-$here/build-test}")
work=$here/build-debian13
root=$work/root
data=$work/tmp
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
server=$here/tools/private-firebird.sh
fail() { echo "FAIL: $*" >&2; exit 1; }

steps=()
step() { # NAME COMMAND...
    local name=$1 start=$SECONDS
    shift
    echo "---- $name"
    "$@"
    steps+=("$(printf '  %-34s %5d s' "$name" $((SECONDS - start)))")
}

in_root() { chroot "$root" "$@"; }
fb() { PRIVATE_FIREBIRD_CHROOT=$root bash "$server" "$@"; }

cleanup() {
    local status=$?
    set +e
    echo "==== time per step"
    printf '%s\n' "${steps[@]}"
    echo "==== firebird 4.0 on Debian 13: $((SECONDS - stage_start)) s$([ $status = 0 ] || echo '  FAILED')"
    [ -e "$data/demo/server.pid" ] && fb stop "$data/demo" >/dev/null 2>&1
    # Whatever still runs inside the root (a test's server whose owner was killed
    # outright ends by its watchdog, but not at once).
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
    done
    local mount
    for mount in "$root$data" "$data" "$root/proc"; do
        mountpoint -q "$mount" && { umount "$mount" || umount -l "$mount"; }
    done
}
stage_start=$SECONDS
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

make_root() {
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
    [ -x "$root/usr/bin/apt-get" ] ||
        debootstrap --variant=minbase trixie "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
}

prepare_root() {
    # Services are never started by packages here; the tests start their own server.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
    mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
    mkdir -p "$data" "$root$data"
    chmod 1777 "$data"
    # Shared, so that what a test mounts in its folder (a small tmpfs) shows in the root too.
    mountpoint -q "$data" || mount --bind "$data" "$data"
    mount --make-shared "$data"
    mountpoint -q "$root$data" || mount --bind "$data" "$root$data"
    in_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
        firebird4.0-server libfbclient2 >"$work/apt-firebird.log" 2>&1 ||
        fail "firebird4.0-server: $(tail -5 "$work/apt-firebird.log")"
    echo "in the root: $(in_root dpkg-query -W -f='${Package} ${Version}\n' firebird4.0-server libfbclient2 | tr '\n' ' ')"
}

run_tests() {
    [ "$(fb version)" = 4.0 ] || fail "the root holds no Firebird 4.0"
    (cd "$build" && env PRIVATE_FIREBIRD_CHROOT="$root" TMPDIR="$data" \
        ctest --output-on-failure --timeout 900 \
        -R '^(private_firebird_server|services_server|logic_server_tests|task_tool_tests)$')
}

install_package() {
    local deb
    deb=$(ls "$build"/utilitario-backup_*_amd64.deb) || fail "no package in $build (tools/test.sh makes it)"
    cp "$deb" "$root/tmp/"
    # What apt would add by default, recommended packages included: no second server.
    local plan
    plan=$(in_root apt-get install -s "/tmp/$(basename "$deb")" 2>&1) || fail "apt-get install -s: $plan"
    grep -q '^Inst firebird' <<<"$plan" && fail "apt would install a Firebird server beside 4.0: $(grep '^Inst firebird' <<<"$plan")"
    DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
        "/tmp/$(basename "$deb")" >"$work/apt-package.log" 2>&1 || fail "apt-get install: $(tail -5 "$work/apt-package.log")"
    in_root dpkg-query -W -f='${Status}\n' utilitario-backup | grep -q 'install ok installed' || fail "the package is not installed"
    echo "ok: installed beside firebird4.0-server, and apt recommends no other server"
}

# Backs up and restores a database with the installed command, inside the root.
run_package() {
    local port password dbs=$data/dados config=$data/config
    rm -rf "$data/demo" "$dbs" "$config"
    mkdir -p "$dbs" "$config"
    chmod 0777 "$dbs"
    port=$(fb start "$data/demo" --owner $$)
    password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-16)
    fb user "$data/demo" QMTDUV "$password"
    printf 'create table T (V varchar(20));\ninsert into T values (%s);\n' "'salvo'" >"$data/init.sql"
    fb createdb "$data/demo" QMTDUV "$password" "$dbs/DUV.FDB" "$data/init.sql"
    printf '%s\n' "$password" | in_root env XDG_CONFIG_HOME="$config" utilitario-backup-senha definir QMTDUV >/dev/null

    local out
    out=$(in_root env XDG_CONFIG_HOME="$config" utilitario-backup-tarefa backup "$dbs/DUV.FDB" --porta "$port" --verificar) ||
        fail "backup: $out"
    grep -q 'gbak:closing file, committing, and finishing' <<<"$out" || fail "backup: no closing line: $out"
    [ -s "$dbs/DUV.FBK" ] || fail "backup: no DUV.FBK"
    echo "ok: backup with verification: $(tail -1 <<<"$out")"

    marker() { fb sql "$data/demo" QMTDUV "$password" "$dbs/DUV.FDB" <<<"select V from T;" | awk 'NF {last=$1} END {print last}'; }
    fb sql "$data/demo" QMTDUV "$password" "$dbs/DUV.FDB" \
        <<<"update T set V = 'alterado'; commit;" >/dev/null
    [ "$(marker)" = alterado ] || fail "the change was not made"
    out=$(in_root env XDG_CONFIG_HOME="$config" utilitario-backup-tarefa restaurar "$dbs/DUV.FBK" --porta "$port") ||
        fail "restore: $out"
    grep -q 'gbak:adjusting the ONLINE and FORCED WRITES flags' <<<"$out" || fail "restore: no closing line: $out"
    [ "$(marker)" = salvo ] || fail "the restored database holds $(marker)"
    echo "ok: restore: $(tail -1 <<<"$out")"
    fb stop "$data/demo"
}

# The window comes up on the offscreen platform and ends at once, status 0, on SIGTERM.
run_window() {
    # chroot and env replace themselves with the program: $! is the program's own id.
    mkdir -p -m 0700 "$data/runtime"
    chroot "$root" env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$data/config" XDG_RUNTIME_DIR="$data/runtime" \
        utilitario-backup >"$work/window.log" 2>&1 &
    local pid=$! status=0
    for _ in $(seq 30); do sleep 0.1; kill -0 "$pid" 2>/dev/null || break; done
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || status=$?; fail "the window ended by itself (status $status): $(cat "$work/window.log")"; }
    kill -TERM "$pid"
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "the window ended with status $status on SIGTERM: $(cat "$work/window.log")"
    echo "ok: the window came up offscreen and ended with status 0 on SIGTERM"
}

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot and mount)"
mkdir -p "$work"
step "debootstrap (Debian 13)" make_root
step "firebird4.0-server in the root" prepare_root
step "real-server tests on 4.0" run_tests
step "package installed in the root" install_package
step "command: backup and restore" run_package
step "window offscreen" run_window
