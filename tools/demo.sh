#!/usr/bin/env bash
# The demo that tools/run.sh starts: a private Firebird server with sample databases and
# their passwords, and the program over them. Everything ends with the program; a
# signal to this script (SIGTERM, SIGHUP, or Ctrl-C's SIGINT) ends the program as a
# signal to the program would, then the server.
#
#   tools/demo.sh PROGRAM PASSWORD-COMMAND
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"
program=$(realpath "$1") # started from the demo's data folder below
passwords=$2

# The demo: its own server, accounts and databases, and a password file of its own,
# so that nothing of a real installation is touched.
demo=$(mktemp -d "${TMPDIR:-/tmp}/utilitario-demo-XXXXXX")
server=$here/tools/private-firebird.sh
port=3050
port_in_use $port && port=""
trap 'bash "$server" stop "$demo/servidor" >/dev/null 2>&1 || true; rm -rf "$demo"' EXIT
port=$(bash "$server" start "$demo/servidor" ${port:+--port "$port"} --owner $$)
mkdir -p "$demo/dados" "$demo/config"
chmod 0777 "$demo/dados"

sample="create table clientes (id integer primary key, nome varchar(40));
create index clientes_nome on clientes (nome);
commit;
insert into clientes values (1, 'Ana');
insert into clientes values (2, 'Bruno');"
printf '%s\n' "$sample" >"$demo/exemplo.sql"

# A password for each account, set through the companion command as a technician would.
declare -A accounts=([KORV2021]=MKLHEUR2 [DUV]=QMTDUV [MEKDADOS]=QMTMEK [VIQ]=SYSDBA)
for name in "${!accounts[@]}"; do
    account=${accounts[$name]}
    if [ "$account" = SYSDBA ]; then
        password=$(cat "$demo/servidor/sysdba.password")
    else
        password=$(random_password 16)
        bash "$server" user "$demo/servidor" "$account" "$password"
    fi
    printf '%s\n' "$password" | XDG_CONFIG_HOME=$demo/config "$passwords" definir "$account" >/dev/null
    bash "$server" createdb "$demo/servidor" "$account" "$password" "$demo/dados/$name.FDB" "$demo/exemplo.sql"
done

cat <<TEXT
Servidor Firebird de demonstração na porta $port.
Bancos de exemplo em $demo/dados: $(cd "$demo/dados" && ls | tr '\n' ' ')
Digite a porta $port, escolha um banco e clique em "Começar".
TEXT
# In a process group of its own (job control on), so that whatever signal comes (a
# kill, Ctrl-C, the terminal's hangup) reaches this script and is passed on once, at
# once; in the foreground it would wait until the program ended by itself.
# Started in the data folder, where the file dialog opens.
set -m
(cd "$demo/dados" && XDG_CONFIG_HOME=$demo/config exec "$program") &
pid=$!
for signal in TERM INT HUP; do trap "kill -$signal $pid 2>/dev/null || true" $signal; done
while kill -0 "$pid" 2>/dev/null; do wait "$pid" || true; done
status=0
wait "$pid" || status=$?
exit "$status"
