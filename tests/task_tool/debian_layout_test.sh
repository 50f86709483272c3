#!/usr/bin/env bash
# A database folder laid out as on a Debian server: the server runs as firebird, the
# folder is firebird's (2770), the timer's command runs as firebird, and the window's
# user is a technician in the firebird group. Whoever runs the command, every file it
# leaves with the database's data in it has the database's group and nothing for
# others, and the server writes the technician's files through that group.
#
#   debian_layout_test.sh PRIVATE-FIREBIRD-SCRIPT TASK-TOOL
set -euo pipefail
server=$1 task=$2
here=$(dirname "$(realpath "$0")")
# shellcheck source=tools/lib/common.sh
. "$here/../../tools/lib/common.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root"; exit 77; }
id firebird >/dev/null 2>&1 || { echo "SKIP: no firebird account (Debian's Firebird server package makes it)"; exit 77; }

work=$(mktemp -d /tmp/layout.XXXXXX)
chmod 755 "$work"
# The build folder may be closed to other accounts (under /root).
install -m 755 "$task" "$work/utilitario-backup-tarefa"
task=$work/utilitario-backup-tarefa
cleanup() {
    bash "$server" stop "$work/server" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# Debian's unit sets no umask: the server's is 022, which would leave its files readable by all.
(umask 022 && bash "$server" start "$work/server" --user firebird --owner $$ >/dev/null)
password=$(random_password 16)
bash "$server" user "$work/server" QMTDUV "$password"
port=$(cat "$work/server/port")
firebird_gid=$(getent group firebird | cut -d: -f3)
technician=64123 # an account of its own, in the firebird group

data=$work/dados
mkdir -m 2770 "$data"
chown firebird:firebird "$data"

# Each runner's password file, as utilitario-backup-senha would leave it.
for who in firebird $technician; do
    mkdir -p "$work/config-$who/utilitario-backup"
    printf 'QMTDUV=%s\n' "$password" >"$work/config-$who/utilitario-backup/senhas"
    chown -R "$who" "$work/config-$who"
    chmod 700 "$work/config-$who" && chmod 600 "$work/config-$who/utilitario-backup/senhas"
done
# The runners' environment is cleared but for the sanitizers' settings of a sanitized
# build (tools/test.sh sets them): without them LeakSanitizer's tracer may crash. Their
# suppressions file is copied where the runners can read it (the tree may be under /root).
sanitizers=()
for name in $(compgen -e | grep -E '^[A-Z]+SAN_OPTIONS$' || true); do
    value=${!name}
    if [[ $value =~ (^|:)suppressions=([^:]+) ]]; then
        install -m 644 "${BASH_REMATCH[2]}" "$work/$name.supp"
        value=${value/"suppressions=${BASH_REMATCH[2]}"/"suppressions=$work/$name.supp"}
    fi
    sanitizers+=("$name=$value")
done
as_technician() {
    setpriv --reuid=$technician --regid=$technician --groups="$firebird_gid" \
        env -i "${sanitizers[@]}" XDG_CONFIG_HOME="$work/config-$technician" LC_ALL=C "$task" "$@"
}
as_firebird() {
    setpriv --reuid=firebird --regid=firebird --init-groups \
        env -i "${sanitizers[@]}" XDG_CONFIG_HOME="$work/config-firebird" LC_ALL=C "$task" "$@"
}
run() { # EXPECTED-STATUS RUNNER ARGUMENTS...
    local expected=$1 status=0
    shift
    "$@" --porta "$port" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$expected" ] || fail "$* ended with $status, not $expected: $(cat "$work/err")"
}

sql=$work/database.sql
printf 'create table T (V varchar(20));\ninsert into T values (%s);\ncommit;\n' "'original'" >"$sql"
bash "$server" createdb "$work/server" QMTDUV "$password" "$data/DUV.FDB" "$sql"
[ "$(stat -c '%U:%G %a' "$data/DUV.FDB")" = "firebird:firebird 660" ] ||
    fail "the server made the database as $(stat -c '%U:%G %a' "$data/DUV.FDB")"

# The technician backs up (twice, so that a generation is kept) and reindexes with a copy.
run 0 as_technician backup "$data/DUV.FDB" --verificar --manter 1
run 0 as_technician backup "$data/DUV.FDB" --verificar --manter 1
run 0 as_technician reindexar "$data/DUV.FDB" --copia
# The timer backs up, as the database's own owner.
run 0 as_firebird backup "$data/DUV.FDB" --verificar --manter 2

# A reindex whose restore fails (a unique index it cannot rebuild) keeps its backup, as
# the server wrote it.
{ printf 'create table T (V varchar(20));\ncommit;\n'; cat "$here/../support/unrestorable_index.sql"; } >"$sql"
mkdir -m 2770 "$data/outro" && chown firebird:firebird "$data/outro"
bash "$server" createdb "$work/server" QMTDUV "$password" "$data/outro/DUV.FDB" "$sql"
run 1 as_technician reindexar "$data/outro/DUV.FDB"

checked=0
while IFS= read -r -d '' file; do
    case $file in *.lock | */DUV.FDB) continue ;; esac
    mode=$(stat -c '%a %G' "$file")
    [ "${mode#* }" = firebird ] || fail "$file is of group ${mode#* }"
    [ "$(( 0${mode%% *} & 07 ))" = 0 ] || fail "$file is readable by others: $(stat -c '%A' "$file")"
    echo "ok: $(stat -c '%A %U:%G' "$file") ${file#"$data"/}"
    checked=$((checked + 1))
done < <(find "$data" -type f -print0)
# DUV.FBK, two generations, DUVORIGINAL.FDB and the other folder's reindex backup.
[ "$checked" = 5 ] || fail "$checked files checked, not 5: $(ls -lR "$data")"
ls "$data/outro" | grep -q '^DUV\.REINDEX-' || fail "the failed reindex kept no backup"
echo "ok: the server wrote the technician's files through the firebird group"
