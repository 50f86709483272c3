#!/usr/bin/env bash
# The nightly timer and its service pass systemd's own check, run against the built
# command (the installed path is not there yet), and the service's command line is the
# one meant: a verified backup keeping seven, with the metrics only where
# node_exporter's textfile folder exists.
#
#   verify_units.sh SERVICE TIMER COMMAND
set -euo pipefail
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing (install systemd); skipped" >&2; exit 77; }
service=$1 timer=$2 command=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/lib/common.sh
. "$(dirname "$(realpath "$0")")/../../tools/lib/common.sh"

installed=$(sed -n 's|^ExecStart=.* exec \([^ ]*/utilitario-backup-tarefa\) .*|\1|p' "$service")
[ -n "$installed" ] || fail "ExecStart does not run utilitario-backup-tarefa"
sed "s|$installed|$command|" "$service" >"$work/utilitario-backup-tarefa@.service"
cp "$timer" "$work/utilitario-backup-tarefa@.timer"
grep -q '^EnvironmentFile=/etc/utilitario-backup/%i.conf$' "$service" || fail "no settings file per instance"
for server in firebird3.0.service firebird4.0.service; do
    grep -q "^After=.* $server\b" "$service" || fail "the service does not start after $server"
done
# The man page is checked by the package's own test.
systemd-analyze verify --man=no "$work/utilitario-backup-tarefa@banco.service" "$work/utilitario-backup-tarefa@banco.timer"
echo "ok: systemd-analyze verify accepts the units"

# The shell line as systemd hands it to sh for the instance "banco", with a stand-in
# command that prints its arguments and a textfile folder of the test's own.
script=$(sed -n "s|^ExecStart=/bin/sh -c '\(.*\)'$|\1|p" "$service")
[ -n "$script" ] || fail "ExecStart is not the expected shell line"
printf '#!/bin/sh\nprintf "%%s|" "$@"\n' >"$work/stand-in"
chmod +x "$work/stand-in"
script=${script//'$$'/'$'}
script=${script//'%i'/banco}
script=${script//"$installed"/"$work/stand-in"}
script=${script//'/var/lib/prometheus/node-exporter'/"$work/textfile"}
run() { BANCO="/dados/Gestão Clínica/KORV2021.FDB" PORTA=3050 sh -c "$script"; }
expected='backup|/dados/Gestão Clínica/KORV2021.FDB|--porta|3050|--verificar|--manter|7|'
[ "$(run)" = "$expected" ] || fail "without a textfile folder: $(run)"
mkdir "$work/textfile"
[ "$(run)" = "$expected--metricas|$work/textfile/utilitario-backup-banco.prom|" ] ||
    fail "with a textfile folder: $(run)"
echo "ok: the service runs the verified backup, with its metrics where node_exporter reads them"

# COPIA= adds the copy off the disk; empty, nothing.
with_copy=$(COPIA="/mnt/nas 100%/b" BANCO=/dados/KORV2021.FDB PORTA=3050 sh -c "$script")
[ "$with_copy" = "backup|/dados/KORV2021.FDB|--porta|3050|--verificar|--manter|7|--copiar-para|/mnt/nas 100%/b|--metricas|$work/textfile/utilitario-backup-banco.prom|" ] ||
    fail "with COPIA: $with_copy"
[ "$(COPIA= BANCO=/dados/KORV2021.FDB PORTA=3050 sh -c "$script")" = "backup|/dados/KORV2021.FDB|--porta|3050|--verificar|--manter|7|--metricas|$work/textfile/utilitario-backup-banco.prom|" ] ||
    fail "with an empty COPIA"
echo "ok: COPIA= becomes --copiar-para"

# VALIDAR= adds the validation before the backup; empty, nothing.
with_validation=$(VALIDAR=sim BANCO=/dados/KORV2021.FDB PORTA=3050 sh -c "$script")
[ "$with_validation" = "backup|/dados/KORV2021.FDB|--porta|3050|--verificar|--manter|7|--validar|--metricas|$work/textfile/utilitario-backup-banco.prom|" ] ||
    fail "with VALIDAR: $with_validation"
[ "$(VALIDAR= BANCO=/dados/KORV2021.FDB PORTA=3050 sh -c "$script")" = "backup|/dados/KORV2021.FDB|--porta|3050|--verificar|--manter|7|--metricas|$work/textfile/utilitario-backup-banco.prom|" ] ||
    fail "with an empty VALIDAR"
echo "ok: VALIDAR= becomes --validar"

# The generator makes BANCO's folder writable, and COPIA's when it is a folder.
generator=$(dirname "$timer")/utilitario-backup-generator
mkdir "$work/settings" "$work/generated"
printf 'BANCO=/dados/KORV2021.FDB\nCOPIA="/mnt/nas 100%%/b"\n' >"$work/settings/korv.conf"
printf 'BANCO=/dados/DUV.FDB\nCOPIA=nas:copias\n' >"$work/settings/duv.conf"
UTILITARIO_BACKUP_SETTINGS=$work/settings sh "$generator" "$work/generated"
korv=$(grep '^ReadWritePaths=' "$work/generated/utilitario-backup-tarefa@korv.service.d/50-pasta-do-banco.conf")
[ "$korv" = "$(printf 'ReadWritePaths="-/dados"\nReadWritePaths="-/mnt/nas 100%%%%/b"')" ] || fail "korv: $korv"
duv=$(grep '^ReadWritePaths=' "$work/generated/utilitario-backup-tarefa@duv.service.d/50-pasta-do-banco.conf")
[ "$duv" = 'ReadWritePaths="-/dados"' ] || fail "duv: $duv"
echo "ok: the generator makes a copy's folder writable, and no remote"
