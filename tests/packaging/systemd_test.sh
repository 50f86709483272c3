#!/usr/bin/env bash
# The package's timer and service under real systemd (run as root): a Debian 12 root
# made with debootstrap (kept in build-systemd for the next run) boots with
# systemd-nspawn on a throw-away overlay; inside, Debian's own Firebird 3.0 server runs
# as systemd starts it, the package is installed, a database is made in a folder under
# /home, and then:
#  - the timer fires the service, whose verified backup is made by that server;
#  - the metrics are written to node_exporter's folder;
#  - "systemctl status" shows the outcome; the backup and its generations are private;
#  - a run that fails starts the OnFailure= unit set as the README shows;
#  - "systemctl stop" during a run lets the running step finish and starts no other;
#    a backup stopped before its verification is not kept;
#  - the service's sandbox rates 2.0 or less in "systemd-analyze security".
# The container is powered off and waited for on every exit.
#
#   systemd_test.sh BUILD-FOLDER    (holding the package: tests/packaging/package_test.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"
build=$(realpath "${1:-$here/build-test}")
work=$here/build-systemd
root=$work/root
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
ok() { echo "ok: $*"; }

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap and systemd-nspawn)"
deb=$(ls "$build"/utilitario-backup_*_amd64.deb 2>/dev/null | head -n 1) || true
[ -n "$deb" ] || fail "no package in $build (tests/packaging/package_test.sh $build makes it)"
need_tool debootstrap debootstrap
need_tool systemd-nspawn systemd-container

# The root, once: systemd, D-Bus and Debian's Firebird 3.0 server with its tools.
mkdir -p "$work"
if [ ! -x "$root/usr/sbin/firebird" ]; then
    rm -rf "$root" "$root.new"
    debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,firebird3.0-server,firebird3.0-utils \
        bookworm "$root.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
    mv "$root.new" "$root"
fi
# The server resolves "localhost" for its own start.
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# What the package depends on, in the kept root too (apt installs nothing twice).
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/[[:space:]]//g' | grep -v '^$')
# shellcheck disable=SC2086
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $depends >"$work/apt.log" 2>&1 ||
    { chroot "$root" apt-get update -qq >>"$work/apt.log" 2>&1 &&
        chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends $depends >>"$work/apt.log" 2>&1; } ||
    fail "the package's dependencies in the root: $(tail -5 "$work/apt.log")"

nspawn="" init=""
cleanup() {
    set +e
    if [ -n "$nspawn" ] && kill -0 "$nspawn" 2>/dev/null; then
        if [ -n "$init" ] && nsenter -t "$init" -a systemctl poweroff --no-block >/dev/null 2>&1; then
            for _ in $(seq 60); do kill -0 "$nspawn" 2>/dev/null || break; sleep 1; done
        fi
        # A container that would not power off: nspawn ends it and its mounts.
        kill -0 "$nspawn" 2>/dev/null && kill -TERM "$nspawn"
        for _ in $(seq 10); do kill -0 "$nspawn" 2>/dev/null || break; sleep 1; done
        kill -0 "$nspawn" 2>/dev/null && kill -KILL "$nspawn"
        wait "$nspawn" 2>/dev/null
    fi
    rm -rf "$work/package"
    echo "systemd test: $SECONDS s"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Boots on a tmpfs overlay: nothing of the run stays in the kept root. Its network is
# its own loopback alone. The package comes in through a read-only folder.
mkdir -p "$work/package" && cp "$deb" "$work/package/"
systemd-nspawn -D "$root" --boot --register=no --keep-unit --volatile=overlay --private-network --console=pipe \
    --bind-ro="$work/package:/mnt/package" --tmpfs=/mnt/copias >"$work/container.log" 2>&1 </dev/null &
nspawn=$!
for _ in $(seq 60); do
    init=$(ps -o pid= --ppid "$nspawn" | head -n 1 | tr -d ' ') || true
    [ -n "$init" ] && [ "$(cat "/proc/$init/comm" 2>/dev/null)" = systemd ] && break
    kill -0 "$nspawn" 2>/dev/null || fail "the container did not start: $(tail -5 "$work/container.log")"
    init=""
    sleep 1
done
[ -n "$init" ] || fail "no systemd in the container: $(tail -5 "$work/container.log")"
inside() { nsenter -t "$init" -a env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# systemd answers once its own socket is there.
for _ in $(seq 60); do inside test -S /run/systemd/private && break; sleep 1; done
state=$(inside timeout 120 systemctl is-system-running --wait) || true
case $state in
    running | degraded) ok "systemd $(inside systemctl --version | head -n 1 | cut -d' ' -f2) booted the container ($state)" ;;
    *) fail "the container's systemd is \"$state\": $(inside systemctl --failed --no-legend)" ;;
esac

# Debian's own server, as its unit starts it, with a SYSDBA password we know.
inside systemctl is-active --quiet firebird3.0.service || fail "firebird3.0.service: $(inside systemctl status firebird3.0.service)"
sysdba=$(inside sh -c '. /etc/firebird/3.0/SYSDBA.password && echo "$ISC_PASSWORD"')
[ -n "$sysdba" ] || fail "no SYSDBA password in /etc/firebird/3.0/SYSDBA.password"
password=$(random_password 20)
# Accounts are made over a connection as SYSDBA, to a scratch database of the server's.
{
    printf "create database 'localhost/3050:/var/lib/firebird/3.0/data/contas.fdb' user 'SYSDBA' password '%s';\n" "$sysdba"
    printf "create or alter user QMTDUV password '%s';\ngrant create database to user QMTDUV;\ncommit;\n" "$password"
} | inside isql-fb -q -bail >/dev/null || fail "the account QMTDUV could not be made"

# The database under /home, in a folder of the firebird group, owned (in Firebird) by the
# account that DUV maps to; large enough (its rows unlike each other) that a backup takes
# a while.
folder=/home/empresa/dados
inside install -d /home/empresa
inside install -d -o firebird -g firebird -m 2770 "$folder"
{
    printf "create database 'localhost/3050:%s/DUV.FDB' user 'QMTDUV' password '%s';\n" "$folder" "$password"
    cat <<'EOF'
create table clientes (id integer primary key, nome varchar(200), obs varchar(400));
create index clientes_nome on clientes (nome);
commit;
set term ^;
execute block as
declare i integer = 0;
begin
  while (i < 400000) do
  begin
    insert into clientes values (:i, 'cliente ' || :i || ' ' || uuid_to_char(gen_uuid()),
      uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()) || uuid_to_char(gen_uuid()));
    i = i + 1;
  end
end^
set term ;^
commit;
EOF
} | inside isql-fb -q -bail || fail "the database could not be made"
ok "database $folder/DUV.FDB made by QMTDUV: $(inside stat -c '%A %U:%G %s' "$folder/DUV.FDB")"

# The package, the firebird user's password file, the settings and node_exporter's folder.
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/mnt/package/$(basename "$deb")" >/dev/null 2>&1 || fail "the package did not install"
# As the README does it: the firebird user's home belongs to root.
inside install -d -o firebird -g firebird -m 0700 /var/lib/firebird/.config
printf '%s\n' "$password" | inside runuser -u firebird -- env HOME=/var/lib/firebird \
    utilitario-backup-senha definir QMTDUV >/dev/null || fail "utilitario-backup-senha definir QMTDUV"
# Its copies go to a disk of their own (a tmpfs of the container), as to a mounted NAS share.
copies=/mnt/copias
inside chown firebird:firebird "$copies"
inside sh -c "mkdir -p /etc/utilitario-backup && printf 'BANCO=$folder/DUV.FDB\nPORTA=3050\nCOPIA=$copies\n' >/etc/utilitario-backup/duv.conf"
inside install -d -o firebird -g firebird /var/lib/prometheus /var/lib/prometheus/node-exporter
# A second one, whose folder's name holds a space, an accent and a %, in quotes.
inside sh -c 'cat >/etc/utilitario-backup/outro.conf' <<'EOF'
BANCO="/home/empresa/cópia 100%/KORV2021.FDB"
PORTA=3050
EOF
inside systemctl daemon-reload
writable=$(inside systemctl show -P ReadWritePaths utilitario-backup-tarefa@outro.service)
grep -qF '"-/home/empresa/cópia 100%"' <<<"$writable" || fail "the generator gave utilitario-backup-tarefa@outro.service: $writable"
inside grep -qxF "ReadWritePaths=\"-$folder\"" \
    /run/systemd/generator/utilitario-backup-tarefa@duv.service.d/50-pasta-do-banco.conf ||
    fail "the generator made no writable folder for duv: $(inside systemctl cat utilitario-backup-tarefa@duv.service | tail -5)"
inside grep -qxF "ReadWritePaths=\"-$copies\"" \
    /run/systemd/generator/utilitario-backup-tarefa@duv.service.d/50-pasta-do-banco.conf ||
    fail "the generator did not make the copies' folder writable for duv"
ok "installed; the generator made $folder and $copies writable for utilitario-backup-tarefa@duv.service"

exposure=$(inside systemd-analyze security --no-pager utilitario-backup-tarefa@duv.service | tail -n 1)
echo "$exposure"
score=$(sed -n 's/.*: \([0-9.]*\) .*/\1/p' <<<"$exposure")
awk -v s="$score" 'BEGIN { exit !(s != "" && s <= 2.0) }' || fail "exposure $score is above 2.0"
ok "systemd-analyze security rates the service $score"

service=utilitario-backup-tarefa@duv.service
timer=utilitario-backup-tarefa@duv.timer
finished() { # UNIT: its main process has run and ended since it was last started
    local exit_time state
    exit_time=$(inside systemctl show -P ExecMainExitTimestampMonotonic "$1")
    state=$(inside systemctl show -P ActiveState "$1")
    [ "${exit_time:-0}" != 0 ] && [ "$state" != activating ] && [ "$state" != active ]
}
wait_for() { # DESCRIPTION COMMAND...: polls up to ten minutes
    local description=$1
    shift
    for _ in $(seq 600); do "$@" && return 0; sleep 1; done
    fail "$description did not happen in ten minutes"
}

# The timer, as enabled in the README, with its calendar replaced by "two seconds after
# it starts" so that it fires now.
inside mkdir -p "/etc/systemd/system/$timer.d"
inside sh -c "printf '[Timer]\nOnCalendar=\nOnActiveSec=2\nAccuracySec=1\n' >/etc/systemd/system/$timer.d/agora.conf"
inside systemctl daemon-reload
inside systemctl enable --now "$timer" >/dev/null 2>&1 || fail "systemctl enable --now $timer"
wait_for "the timer's run" finished "$service"
[ "$(inside systemctl show -P LastTriggerUSecMonotonic "$timer")" != 0 ] || fail "the timer never fired"
[ "$(inside systemctl show -P Result "$service")" = success ] ||
    fail "the timer's run failed: $(inside journalctl -u "$service" --no-pager | tail -20)"
ok "the timer fired $service, which succeeded"

status=$(inside systemctl status --no-pager -n 5 "$service") && code=0 || code=$?
echo "$status"
[ "$code" = 3 ] || fail "systemctl status exits $code for a finished oneshot"
grep -q 'status=0/SUCCESS' <<<"$status" || fail "systemctl status shows no successful exit"
grep -qF 'Backup realizado com sucesso!' <<<"$status" || fail "systemctl status shows not the run's outcome"
ok "systemctl status shows the run's outcome"

journal=$(inside journalctl -u "$service" --no-pager -o cat)
grep -q 'gbak:closing file, committing, and finishing' <<<"$journal" || fail "the server's backup lines are not in the journal"
estado=$(inside runuser -u firebird -- utilitario-backup-tarefa estado "$folder/DUV.FDB") || fail "estado: $estado"
grep -q '^OK - .*DUV.FBK.* verificado em' <<<"$estado" || fail "the backup is not recorded as verified: $estado"
ok "the verified backup was made by the container's server: $(head -n 1 <<<"$estado")"

# The sandboxed run copied the verified backup off the database's disk, checked.
grep -q "^Cópia conferida: $copies/DUV\..*\.FBK (MD5 " <<<"$journal" || fail "the run copied nothing: $(tail -5 <<<"$journal")"
inside sh -c "cd $copies && ls DUV.*.FBK.md5 >/dev/null && md5sum -c --quiet DUV.*.FBK.md5" ||
    fail "the copy does not match its checksum: $(inside ls -l "$copies")"
estado=$(inside runuser -u firebird -- utilitario-backup-tarefa estado "$folder/DUV.FDB" --copias "$copies") ||
    fail "estado with the copies: $estado"
grep -q '^OK - .*cópia' <<<"$estado" || fail "estado tells nothing of the copy: $estado"
ok "the run copied the backup to $copies: $(head -n 1 <<<"$estado")"

metrics=/var/lib/prometheus/node-exporter/utilitario-backup-duv.prom
inside grep -q '^utilitario_backup_last_run_success{.*banco="[^"]*DUV.FDB".*} 1$' "$metrics" ||
    fail "the metrics do not tell a success: $(inside cat "$metrics")"
inside grep -q '^utilitario_backup_last_copy_success{.*} 1$' "$metrics" ||
    fail "the metrics do not tell the copy's success: $(inside cat "$metrics")"
ok "metrics written: $(inside stat -c '%A %U:%G' "$metrics") $metrics"

# A second run makes the first backup a dated generation.
inside systemctl start "$service" || fail "the second run failed"
[ "$(inside sh -c "ls $folder/DUV.*.FBK | wc -l")" -ge 1 ] || fail "no dated generation after two runs"

# A failure starts the alert unit of the README's OnFailure= drop-in.
inside sh -c 'cat >/etc/systemd/system/meu-alerta@.service' <<'EOF'
[Service]
Type=oneshot
ExecStart=/bin/sh -c 'echo "%i falhou" >>/run/alertas'
EOF
inside mkdir -p /etc/systemd/system/utilitario-backup-tarefa@.service.d
inside sh -c "printf '[Unit]\nOnFailure=meu-alerta@%%n.service\n' >/etc/systemd/system/utilitario-backup-tarefa@.service.d/alerta.conf"
inside sh -c "printf 'BANCO=$folder/DUV.FDB\nPORTA=3059\n' >/etc/utilitario-backup/falha.conf"
inside systemctl daemon-reload
inside systemctl start utilitario-backup-tarefa@falha.service 2>/dev/null && fail "a run against a closed port succeeded"
[ "$(inside systemctl show -P Result utilitario-backup-tarefa@falha.service)" = exit-code ] ||
    fail "the failed run's result: $(inside systemctl show -P Result utilitario-backup-tarefa@falha.service)"
wait_for "the alert" inside grep -qxF 'utilitario-backup-tarefa@falha.service falhou' /run/alertas
ok "a failed run started meu-alerta@utilitario-backup-tarefa@falha.service.service"

# A stop during a run, while the server writes the backup: the server is held (SIGSTOP)
# as soon as the new backup's file appears, the stop is asked for, and the server goes
# on. The backup's job is ended on the server, no other step starts (not the
# verification), the program ends by itself with 128 + SIGTERM well within the unit's
# TimeoutStopSec, the new backup is removed and the earlier one kept; the run failed, so
# the alert starts.
earlier=$(inside stat -c %i:%Y:%s "$folder/DUV.FBK")
inside systemctl start --no-block "$service"
inside timeout 600 sh -c "until ls $folder/DUV.BACKUP-*.FBK >/dev/null 2>&1; do :; done
    kill -STOP \$(pidof firebird)" || fail "the run wrote no backup"
inside sh -c "ls $folder/DUV.VERIFICA-*.FDB" 2>/dev/null && fail "the backup was over before the server was held"
# The run's progress is the unit's status (sd_notify), as systemctl status shows it.
wait_for "the run's status" sh -c "nsenter -t $init -a systemctl show -P StatusText $service | grep -q '^\[backup\] '"
# (systemctl status exits with 3 for a unit still activating.)
{ inside systemctl status --no-pager -n 0 "$service" || true; } | sed -n '1,/Status:/p'
inside systemctl stop --no-block "$service"
wait_for "the stop's signal" sh -c "[ \"\$(nsenter -t $init -a systemctl show -P ActiveState $service)\" = deactivating ]"
inside sh -c 'kill -CONT $(pidof firebird)'
wait_for "the stopped run's end" finished "$service"
run=$(inside journalctl --no-pager -o cat _SYSTEMD_INVOCATION_ID="$(inside systemctl show -P InvocationID "$service")")
echo "$run" | grep -v '^gbak:' | tail -n 8
[ "$(inside systemctl show -P ExecMainCode "$service")" = 1 ] || fail "the program was killed, not ended by itself"
grep -qF 'utilitario-backup-tarefa: encerrado por sinal.' <<<"$run" || fail "the program did not tell how it ended"
grep -q 'VERIFICA-' <<<"$run" && fail "the verification was started after the stop"
inside sh -c "ls $folder" | grep -E 'BACKUP-|VERIFICA-' && fail "the stopped run left its temporary files"
grep -qF 'Backup interrompido a pedido' <<<"$run" || fail "the stopped run did not tell what became of its backup"
[ "$(inside systemctl show -P ExecMainStatus "$service")" = 143 ] || fail "the stopped run's exit status: $(inside systemctl show -P ExecMainStatus "$service")"
[ "$(inside stat -c %i:%Y:%s "$folder/DUV.FBK")" = "$earlier" ] || fail "the earlier backup was replaced"
[ "$(inside systemctl show -P Result "$service")" = exit-code ] || fail "the stopped run's result: $(inside systemctl show -P Result "$service")"
wait_for "the stopped run's alert" inside grep -qxF "$service falhou" /run/alertas
ok "systemctl stop during the backup: the backup's job ended, no verification started, the earlier backup kept, the run failed (143) and alerted"

# The backups, of every run above, are not readable by other accounts.
inside ls -l "$folder"
for backup in $(inside sh -c "ls $folder/*.FBK"); do
    mode=$(inside stat -c %A "$backup")
    [ "${mode:7:1}" = - ] || fail "$backup is readable by others: $mode"
done
ok "the backup and its generations are not readable by others"
