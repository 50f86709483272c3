#!/usr/bin/env bash
# The package's timer and service under real systemd (run as root): a Debian 12 root
# made with debootstrap (kept in build-systemd for the next run) boots with
# systemd-nspawn on a throw-away overlay; inside, Debian's own Firebird 3.0 server runs
# as systemd starts it, with a database that SYSDBA made in a folder of mode 0755. Then:
#  - the README's set-up runs as the README gives it (its marked blocks, in its order):
#    the package, the folder, the account and its ownership of the database, the timer
#    and a first run, which succeeds, and the monitoring account's check, which is OK;
#  - a technician in the folder's group runs a procedure there;
#  - the timer fires the service, whose verified backup is made by that server, and
#    copied; another instance's database is in a folder under /home;
#  - the metrics are written to node_exporter's folder;
#  - "systemctl status" shows the outcome; the backup and its generations are private;
#  - a run that fails starts the OnFailure= unit set as the README shows, and its
#    status says it failed;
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
    debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,sudo,firebird3.0-server,firebird3.0-utils \
        bookworm "$root.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
    mv "$root.new" "$root"
fi
# The server resolves "localhost" for its own start, sudo the machine's own name.
echo servidor >"$root/etc/hostname"
printf '127.0.0.1\tlocalhost\n127.0.1.1\tservidor\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# What the package depends on, and the README's sudo, in the kept root too (apt installs
# nothing twice).
depends="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/[[:space:]]//g' | grep -v '^$') sudo"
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

# The machine before the README's set-up: a technician's account, the monitoring agent's,
# node_exporter's folder, and the customer's database as it came, in a folder of mode
# 0755 and made by SYSDBA; large enough (its rows unlike each other) that a backup takes
# a while.
folder=/dados
inside useradd --create-home tecnico
inside useradd --system --no-create-home nagios
inside install -d -o firebird -g firebird /var/lib/prometheus /var/lib/prometheus/node-exporter
inside install -d -o firebird -g firebird "$folder"
{
    printf "create database 'localhost/3050:%s/KORV2021.FDB' user 'SYSDBA' password '%s';\n" "$folder" "$sysdba"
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
ok "database $folder/KORV2021.FDB made by SYSDBA: $(inside stat -c '%A %U:%G %s' "$folder/KORV2021.FDB")"

# The README's set-up, run as it stands: each fenced block after a line
# "<!-- systemd_test: NAME -->", in the README's order, by root in the folder that holds
# the package, its standard input the account's new password (as typed at the terminal).
# Its steps must be these, so that a step added, removed or moved fails here too.
readme_steps=$(sed -n 's/^<!-- systemd_test: \([a-z-]*\) -->$/\1/p' "$here/README.md" | tr '\n' ' ')
[ "$readme_steps" = "pacote pasta conta dono-atual dono agenda monitoramento " ] ||
    fail "the README's set-up has the steps: $readme_steps"
readme_step() { # NAME: the step's commands
    awk -v mark="<!-- systemd_test: $1 -->" '
        $0 == mark { found = 1; next }
        found && !inside && /^```sh$/ { inside = 1; next }
        inside && /^```$/ { exit }
        inside { print }' "$here/README.md"
}
password=$(random_password 20)
run_readme_step() { # NAME: runs it, showing its commands and what they printed (but the server's lines)
    local commands output
    commands=$(readme_step "$1")
    [ -n "$commands" ] || fail "the README's step $1 has no commands"
    echo "--- README, $1:"
    sed 's/^/    # /' <<<"$commands"
    output=$(printf '%s\n' "$password" | inside env TERM=dumb bash -euo pipefail -c "cd /mnt/package; $commands" 2>&1) ||
        fail "the README's step $1 failed: $output"
    [ -z "$output" ] || { grep -v '^gbak:' <<<"$output" | sed 's/^/    /' || true; }
    readme_output=$output
}

run_readme_step pacote
run_readme_step pasta
[ "$(inside stat -c '%A %U:%G' "$folder")" = "drwxrws--- firebird:firebird" ] ||
    fail "the README's folder: $(inside stat -c '%A %U:%G' "$folder")"
inside id -nG tecnico | grep -qw firebird || fail "tecnico is not in the firebird group: $(inside id tecnico)"
run_readme_step conta
run_readme_step dono-atual
grep -qw SYSDBA <<<"$readme_output" || fail "the database's owner before the restore: $readme_output"
run_readme_step dono
run_readme_step dono-atual
grep -qw MKLHEUR2 <<<"$readme_output" || fail "the database's owner after the restore: $readme_output"
ok "the README's restore made MKLHEUR2 the owner of $folder/KORV2021.FDB"
run_readme_step agenda
service=utilitario-backup-tarefa@korv2021.service
timer=utilitario-backup-tarefa@korv2021.timer
[ "$(inside systemctl show -P Result "$service")" = success ] ||
    fail "the first run failed: $(inside journalctl -u "$service" --no-pager | tail -20)"
inside systemctl is-enabled --quiet "$timer" && inside systemctl is-active --quiet "$timer" ||
    fail "$timer is not enabled and active"
status=$(inside systemctl status --no-pager -n 5 "$service") && code=0 || code=$?
echo "$status"
[ "$code" = 3 ] || fail "systemctl status exits $code for a finished oneshot"
grep -q 'status=0/SUCCESS' <<<"$status" || fail "systemctl status shows no successful exit"
grep -qF 'Backup realizado com sucesso!' <<<"$status" || fail "systemctl status shows not the run's outcome"
ok "the README's first run of $service succeeded, and systemctl status shows its outcome"
journal=$(inside journalctl -u "$service" --no-pager -o cat)
grep -q 'gbak:closing file, committing, and finishing' <<<"$journal" || fail "the server's backup lines are not in the journal"
run_readme_step monitoramento
grep -q '^OK - .*KORV2021.FBK.* verificado em' <<<"$readme_output" || fail "the backup is not recorded as verified: $readme_output"
ok "the README's monitoring account reads the verified backup"

# Without the group, the check says it cannot read, and does not guess.
estado=$(inside setpriv --reuid=nobody --regid=nogroup --clear-groups utilitario-backup-tarefa estado "$folder/KORV2021.FDB") &&
    code=0 || code=$?
[ "$code" = 3 ] && grep -q '^UNKNOWN - ' <<<"$estado" || fail "estado outside the group exits $code: $estado"
ok "outside the group: $(head -n 1 <<<"$estado")"

# A technician in the group runs a procedure there, which writes its record beside the
# database (the window's runs do the same).
printf '%s\n' "$password" | inside runuser -u tecnico -- env HOME=/home/tecnico utilitario-backup-senha definir MKLHEUR2 >/dev/null ||
    fail "utilitario-backup-senha definir MKLHEUR2, as tecnico"
run=$(inside runuser -u tecnico -- env HOME=/home/tecnico utilitario-backup-tarefa verificar "$folder/KORV2021.FBK" --porta 3050 2>&1) ||
    fail "the technician's verification: $(tail -5 <<<"$run")"
ok "tecnico, in the firebird group: $(tail -n 1 <<<"$run")"

# The copies go to a disk of their own (a tmpfs of the container), as to a mounted NAS share.
copies=/mnt/copias
inside chown firebird:firebird "$copies"
inside sh -c "printf 'COPIA=$copies\n' >>/etc/utilitario-backup/korv2021.conf"
# A second one under /home, whose folder's name holds a space, an accent and a %, in quotes.
other="/home/empresa/cópia 100%"
inside install -d /home/empresa
inside install -d -o firebird -g firebird -m 2770 "$other"
inside sh -c 'cat >/etc/utilitario-backup/outro.conf' <<'EOF'
BANCO="/home/empresa/cópia 100%/KORV2021.FDB"
PORTA=3050
EOF
inside systemctl daemon-reload
writable=$(inside systemctl show -P ReadWritePaths utilitario-backup-tarefa@outro.service)
grep -qF '"-/home/empresa/cópia 100%"' <<<"$writable" || fail "the generator gave utilitario-backup-tarefa@outro.service: $writable"
inside grep -qxF "ReadWritePaths=\"-$folder\"" \
    /run/systemd/generator/utilitario-backup-tarefa@korv2021.service.d/50-pasta-do-banco.conf ||
    fail "the generator made no writable folder for korv2021: $(inside systemctl cat "$service" | tail -5)"
inside grep -qxF "ReadWritePaths=\"-$copies\"" \
    /run/systemd/generator/utilitario-backup-tarefa@korv2021.service.d/50-pasta-do-banco.conf ||
    fail "the generator did not make the copies' folder writable for korv2021"
ok "the generator made $folder and $copies writable for $service"
printf "create database 'localhost/3050:%s/KORV2021.FDB' user 'MKLHEUR2' password '%s';\ncommit;\n" "$other" "$password" |
    inside isql-fb -q -bail || fail "the database under /home could not be made"
inside systemctl start utilitario-backup-tarefa@outro.service ||
    fail "the run under /home failed: $(inside journalctl -u utilitario-backup-tarefa@outro.service --no-pager | tail -20)"
ok "the run on $other/KORV2021.FDB succeeded, its folder writable under ProtectHome"

exposure=$(inside systemd-analyze security --no-pager "$service" | tail -n 1)
echo "$exposure"
score=$(sed -n 's/.*: \([0-9.]*\) .*/\1/p' <<<"$exposure")
awk -v s="$score" 'BEGIN { exit !(s != "" && s <= 2.0) }' || fail "exposure $score is above 2.0"
ok "systemd-analyze security rates the service $score"

finished() { # UNIT: its main process has run and ended since it was last started
    local exit_time state
    exit_time=$(inside systemctl show -P ExecMainExitTimestampMonotonic "$1")
    state=$(inside systemctl show -P ActiveState "$1")
    [ "${exit_time:-0}" != 0 ] && [ "$state" != activating ] && [ "$state" != active ]
}
finished_since() { # UNIT INVOCATION: a run other than INVOCATION has ended
    [ "$(inside systemctl show -P InvocationID "$1")" != "$2" ] && finished "$1"
}
wait_for() { # DESCRIPTION COMMAND...: polls up to ten minutes
    local description=$1
    shift
    for _ in $(seq 600); do "$@" && return 0; sleep 1; done
    fail "$description did not happen in ten minutes"
}

# The timer, as the README enabled it, with its calendar replaced by "two seconds after
# it starts" so that it fires now.
before=$(inside systemctl show -P InvocationID "$service")
inside mkdir -p "/etc/systemd/system/$timer.d"
inside sh -c "printf '[Timer]\nOnCalendar=\nOnActiveSec=2\nAccuracySec=1\n' >/etc/systemd/system/$timer.d/agora.conf"
inside systemctl daemon-reload
inside systemctl restart "$timer" || fail "systemctl restart $timer"
wait_for "the timer's run" finished_since "$service" "$before"
[ "$(inside systemctl show -P LastTriggerUSecMonotonic "$timer")" != 0 ] || fail "the timer never fired"
[ "$(inside systemctl show -P Result "$service")" = success ] ||
    fail "the timer's run failed: $(inside journalctl -u "$service" --no-pager | tail -20)"
ok "the timer fired $service, which succeeded"
[ "$(inside sh -c "ls $folder/KORV2021.*.FBK | wc -l")" -ge 1 ] || fail "no dated generation after two runs"

# The sandboxed run copied the verified backup off the database's disk, checked.
journal=$(inside journalctl --no-pager -o cat _SYSTEMD_INVOCATION_ID="$(inside systemctl show -P InvocationID "$service")")
grep -q "^Cópia conferida: $copies/KORV2021\..*\.FBK (MD5 " <<<"$journal" || fail "the run copied nothing: $(tail -5 <<<"$journal")"
inside sh -c "cd $copies && ls KORV2021.*.FBK.md5 >/dev/null && md5sum -c --quiet KORV2021.*.FBK.md5" ||
    fail "the copy does not match its checksum: $(inside ls -l "$copies")"
estado=$(inside runuser -u nagios -- utilitario-backup-tarefa estado "$folder/KORV2021.FDB" --copias "$copies") ||
    fail "estado with the copies: $estado"
grep -q '^OK - .*cópia' <<<"$estado" || fail "estado tells nothing of the copy: $estado"
ok "the run copied the backup to $copies: $(head -n 1 <<<"$estado")"

metrics=/var/lib/prometheus/node-exporter/utilitario-backup-korv2021.prom
inside grep -q '^utilitario_backup_last_run_success{.*banco="[^"]*KORV2021.FDB".*} 1$' "$metrics" ||
    fail "the metrics do not tell a success: $(inside cat "$metrics")"
inside grep -q '^utilitario_backup_last_copy_success{.*} 1$' "$metrics" ||
    fail "the metrics do not tell the copy's success: $(inside cat "$metrics")"
ok "metrics written: $(inside stat -c '%A %U:%G' "$metrics") $metrics"

# A failure starts the alert unit of the README's OnFailure= drop-in, and the unit's
# status says the run failed, instead of the progress it last told.
inside sh -c 'cat >/etc/systemd/system/meu-alerta@.service' <<'EOF'
[Service]
Type=oneshot
ExecStart=/bin/sh -c 'echo "%i falhou" >>/run/alertas'
EOF
inside mkdir -p /etc/systemd/system/utilitario-backup-tarefa@.service.d
inside sh -c "printf '[Unit]\nOnFailure=meu-alerta@%%n.service\n' >/etc/systemd/system/utilitario-backup-tarefa@.service.d/alerta.conf"
inside sh -c "printf 'BANCO=$folder/KORV2021.FDB\nPORTA=3059\n' >/etc/utilitario-backup/falha.conf"
inside systemctl daemon-reload
inside systemctl start utilitario-backup-tarefa@falha.service 2>/dev/null && fail "a run against a closed port succeeded"
[ "$(inside systemctl show -P Result utilitario-backup-tarefa@falha.service)" = exit-code ] ||
    fail "the failed run's result: $(inside systemctl show -P Result utilitario-backup-tarefa@falha.service)"
wait_for "the alert" inside grep -qxF 'utilitario-backup-tarefa@falha.service falhou' /run/alertas
ok "a failed run started meu-alerta@utilitario-backup-tarefa@falha.service.service"
failed_status=$(inside systemctl show -P StatusText utilitario-backup-tarefa@falha.service)
grep -q '^\[backup\] falhou após [0-9:]*: Erro ao Gerar Backup ' <<<"$failed_status" ||
    fail "the failed run's status: $failed_status"
ok "the failed run's status: $failed_status"

# A stop during a run, while the server writes the backup: the server is held (SIGSTOP)
# as soon as the new backup's file appears, the stop is asked for, and the server goes
# on. The backup's job is ended on the server, no other step starts (not the
# verification), the program ends by itself with 128 + SIGTERM well within the unit's
# TimeoutStopSec, the new backup is removed and the earlier one kept; the run failed, so
# the alert starts.
earlier=$(inside stat -c %i:%Y:%s "$folder/KORV2021.FBK")
inside systemctl start --no-block "$service"
inside timeout 600 sh -c "until ls $folder/KORV2021.BACKUP-*.FBK >/dev/null 2>&1; do :; done
    kill -STOP \$(pidof firebird)" || fail "the run wrote no backup"
inside sh -c "ls $folder/KORV2021.VERIFICA-*.FDB" 2>/dev/null && fail "the backup was over before the server was held"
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
[ "$(inside stat -c %i:%Y:%s "$folder/KORV2021.FBK")" = "$earlier" ] || fail "the earlier backup was replaced"
[ "$(inside systemctl show -P Result "$service")" = exit-code ] || fail "the stopped run's result: $(inside systemctl show -P Result "$service")"
wait_for "the stopped run's alert" inside grep -qxF "$service falhou" /run/alertas
echo "status: $(inside systemctl show -P StatusText "$service")"
ok "systemctl stop during the backup: the backup's job ended, no verification started, the earlier backup kept, the run failed (143) and alerted"

# The backups, of every run above, are not readable by other accounts.
inside ls -l "$folder"
for backup in $(inside sh -c "ls $folder/*.FBK"); do
    mode=$(inside stat -c %A "$backup")
    [ "${mode:7:1}" = - ] || fail "$backup is readable by others: $mode"
done
ok "the backup and its generations are not readable by others"
