#!/usr/bin/env bash
# Installs what is missing, builds, and starts the utility.
#
#   tools/run.sh                     a private demo Firebird server with sample databases
#   tools/run.sh --servidor-proprio  the machine's own Firebird server (passwords from
#                                    ~/.config/utilitario-backup/senhas)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-run}

bash "$here/tools/install-dependencies.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target utilitario-backup utilitario-backup-senha utilitario-backup-tarefa
program=$build/src/utilitario-backup
passwords=$build/src/password_tool/utilitario-backup-senha

if [ "${1:-}" = "--servidor-proprio" ]; then
    exec "$program"
fi

# The demo: its own server, accounts and databases, and a password file of its own,
# so that nothing of a real installation is touched.
demo=$(mktemp -d /tmp/utilitario-demo-XXXXXX)
server=$here/tools/private-firebird.sh
port=3050
(exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && port=""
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
        password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | cut -c1-16)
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
XDG_CONFIG_HOME=$demo/config "$program"
