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
fail() { echo "FAIL: $*" >&2; exit 1; }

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
