#!/usr/bin/env bash
# The command finds the client library where Firebird's own installer puts it,
# /opt/firebird/lib, when the system's search has none: in a mount namespace of its own,
# the system's library is hidden and a copy of it is the only one, under /opt/firebird.
# The same run without that copy fails with the library's text, which shows the hiding holds.
#
#   client_lookup_test.sh PRIVATE-FIREBIRD-SCRIPT TASK-TOOL
set -euo pipefail
server=$1 task=$2
here=$(dirname "$(realpath "$0")")
# shellcheck source=tools/lib/common.sh
. "$here/../../tools/lib/common.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: a mount namespace needs root"; exit 77; }
unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace can be made here"; exit 77; }
system_client=$(ldconfig -p | awk '/libfbclient\.so\.2 .*x86-64/ {print $NF; exit}')
[ -n "$system_client" ] || { echo "SKIP: no system client library to hide"; exit 77; }

work=$(mktemp -d /tmp/client.XXXXXX)
cleanup() {
    bash "$server" stop "$work/server" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

bash "$server" start "$work/server" --owner $$ >/dev/null
password=$(random_password 16)
bash "$server" user "$work/server" QMTDUV "$password"
port=$(cat "$work/server/port")
mkdir -p "$work/dados" "$work/config/utilitario-backup" "$work/firebird/lib"
bash "$server" createdb "$work/server" QMTDUV "$password" "$work/dados/DUV.FDB"
printf 'QMTDUV=%s\n' "$password" >"$work/config/utilitario-backup/senhas"
chmod 700 "$work/config" && chmod 600 "$work/config/utilitario-backup/senhas"
cp "$(readlink -f "$system_client")" "$work/firebird/lib/libfbclient.so.2"

# Every name the system's search could find is hidden; /opt/firebird holds WITH's folder.
in_namespace() { # WITH-FOLDER OUT ERR
    unshare -m bash -s "$1" "$task" "$work" "$port" >"$2" 2>"$3" <<'SCRIPT'
folder=$1 task=$2 work=$3 port=$4
# Where mounts cannot be made (a chroot whose root is no mount point), the test cannot run.
{
    mount --make-rprivate / &&
        for name in $(ldconfig -p | awk '/libfbclient\.so/ {print $NF}'); do
            mount --bind /dev/null "$(readlink -f "$name")" || exit 77
        done &&
        mount -t tmpfs tmpfs /opt && mkdir /opt/firebird &&
        { [ -z "$folder" ] || mount --bind "$folder" /opt/firebird; }
} || exit 77
exec env -u FIREBIRD XDG_CONFIG_HOME="$work/config" LC_ALL=C "$task" backup "$work/dados/DUV.FDB" --porta "$port"
SCRIPT
}

status=0
in_namespace "" "$work/out" "$work/err" || status=$?
[ "$status" = 77 ] && { echo "SKIP: no mount namespace can be made here: $(cat "$work/err")"; exit 77; }
[ "$status" = 1 ] || fail "without a client the run ended with $status: $(cat "$work/err")"
grep -q -- "-314. Cannot load vendor library" "$work/err" || fail "no library text: $(cat "$work/err")"
[ ! -e "$work/dados/DUV.FBK" ] || fail "a backup was made without a client"

in_namespace "$work/firebird" "$work/out" "$work/err" || fail "with the client under /opt/firebird/lib: $(cat "$work/err")"
grep -q "Backup realizado com sucesso" "$work/out" || fail "no success: $(cat "$work/out")"
[ -s "$work/dados/DUV.FBK" ] || fail "no backup"
echo "PASS: the client under /opt/firebird/lib alone served a backup"
