#!/usr/bin/env bash
# The nightly timer and its service pass systemd's own check, run against the built
# command (the installed path is not there yet).
#
#   verify_units.sh SERVICE TIMER COMMAND
set -euo pipefail
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing (install systemd); skipped" >&2; exit 77; }
service=$1 timer=$2 command=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
installed=$(sed -n 's|^ExecStart=\([^ ]*\) .*|\1|p' "$service")
[ "$(basename "$installed")" = utilitario-backup-tarefa ] || { echo "FAIL: ExecStart runs $installed" >&2; exit 1; }
sed "s|$installed|$command|" "$service" >"$work/utilitario-backup-tarefa@.service"
cp "$timer" "$work/utilitario-backup-tarefa@.timer"
grep -q '^EnvironmentFile=/etc/utilitario-backup/%i.conf$' "$service" || { echo "FAIL: no settings file per instance" >&2; exit 1; }
grep -q -- '--verificar --manter 7$' "$service" || { echo "FAIL: not a verified backup keeping 7" >&2; exit 1; }
for server in firebird3.0.service firebird4.0.service; do
    grep -q "^After=.* $server\b" "$service" || { echo "FAIL: the service does not start after $server" >&2; exit 1; }
done
# The man page is checked by the package's own test.
systemd-analyze verify --man=no "$work/utilitario-backup-tarefa@banco.service" "$work/utilitario-backup-tarefa@banco.timer"
echo "ok: systemd-analyze verify accepts the units"
