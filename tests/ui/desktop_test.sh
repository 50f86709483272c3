#!/usr/bin/env bash
# The real program on a real X server with a window manager, driven as a user drives
# it (xdotool), against a private Firebird server:
#  - a path typed into the file dialog and Enter leave no popup behind, and the next
#    click on a procedure item takes;
#  - idle after a procedure, SIGTERM ends the program at once with status 0, and no
#    settings file was written;
#  - SIGTERM during a restore undoes it: the earlier database is put back, then the
#    program ends;
#  - SIGTERM during the backup half of a reindex leaves the database untouched and
#    no temporary backup;
#  - Escape during a restore, confirmed with "Sim" in the box that asks, ends in the
#    notice that tells of the stop (no Erro box), with the earlier database back and online; a
#    picture of the window at about 40 % of that restore is saved, and its path printed;
#  - a second signal ends the program at once.
#
# The controls are found as a screen reader finds them, by their role (the Atspi.Role
# constant, the same on every release) and accessible name on the accessibility bus
# (find_control.py), and clicked where they are shown.
#
#   desktop_test.sh PROGRAM PRIVATE-FIREBIRD-SCRIPT
# Needs Xvfb, openbox, xdotool, isql-fb, dbus-daemon, at-spi2-core and Debian's Python
# with AT-SPI (python3-gi, gir1.2-atspi-2.0). Exits with 77 when one is missing or no X
# server can start.
set -euo pipefail
program=$(realpath "$1")
firebird=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
find_control=$here/find_control.py
# shellcheck source=tools/lib/common.sh
. "$here/../../tools/lib/common.sh"
for tool in Xvfb openbox xdotool isql-fb dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v $tool >/dev/null || { echo "desktop test: $tool is missing" >&2; exit 77; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "desktop test: Python's AT-SPI bindings are missing" >&2; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    bash "$firebird" stop "$work/fb" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
on_failure() {
    # A picture of the screen at the failure, for whoever reads the log.
    [ -n "${DISPLAY:-}" ] && command -v import >/dev/null && import -window root "${TMPDIR:-/tmp}/desktop-test-failure.png" 2>/dev/null &&
        echo "  screen: ${TMPDIR:-/tmp}/desktop-test-failure.png" >&2
    if [ -f "$work/stderr" ]; then sed 's/^/  program: /' "$work/stderr" >&2; fi
}
ok() { echo "ok: $*"; }

# ---- the X server and the window manager ----
# Xvfb picks a free display itself and names it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "desktop test: no X server could start; skipped" >&2; exit 77; }
display=":$(head -n 1 "$work/display")"
export DISPLAY=$display
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

# ---- the server, a database and its password ----
rows=500000
port=$(bash "$firebird" start "$work/fb" --owner $$)
password=$(random_password 16)
bash "$firebird" user "$work/fb" QMTDUV "$password"
data="$work/dados"
mkdir -p "$data"
cat >"$work/init.sql" <<SQL
create table T (V varchar(60));
insert into T values ('original');
create table ROWS_ (ID integer, TXT varchar(100));
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < $rows) do begin insert into ROWS_ values (:i, lpad(:i, 100, 'x')); i = i + 1; end
end^
set term ;^
SQL
bash "$firebird" createdb "$work/fb" QMTDUV "$password" "$data/DUV.FDB" "$work/init.sql"
config="$work/config"
mkdir -p "$config/utilitario-backup"
(umask 077; echo "QMTDUV=$password" >"$config/utilitario-backup/senhas")
export XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# ---- a session bus, which starts the accessibility bus when the program asks for it ----
# Its address and process are written before the command returns.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus-pid"
pids+=("$(cat "$work/bus-pid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
# Qt joins the accessibility bus only when asked to, as a screen reader would ask.
export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

sql() { bash "$firebird" sql "$work/fb" QMTDUV "$password" "$data/DUV.FDB"; }
query() { echo "$1" | bash "$firebird" sql "$work/fb" QMTDUV "$password" "$data/DUV.FDB" | awk 'NF {v=$1} END {print v}'; }
created() { echo "select mon\$creation_date from mon\$database;" | bash "$firebird" sql "$work/fb" QMTDUV "$password" "$data/DUV.FDB" | tail -n 2 | tr -d ' \n'; }

# ---- driving the window ----
start_program() {
    "$program" 2>"$work/stderr" &
    prog=$!
    pids+=($prog)
    window=$(timeout 30 xdotool search --all --sync --onlyvisible --pid "$prog" --name '^Utilitario de Restore/Backup$' | head -1)
    [ -n "$window" ] || fail "the window did not appear"
    click TEXT "Porta do Firebird"
    xdotool type --delay 5 "$port"
}
click() { # ROLE NAME: clicks the centre of the program's control of that role and name
    local centre x y
    centre=$(/usr/bin/python3 "$find_control" "$prog" "$1" "$2") || fail "no $1 \"$2\" to click"
    read -r x y <<<"$centre"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.3
}
visible_windows() { xdotool search --onlyvisible --pid "$prog" 2>/dev/null | sort -u; }
seen_boxes=" "
wait_box() { # TITLE: waits for a new box of that title (not one answered already) and prints its window
    local box
    for _ in $(seq 1200); do
        for box in $(xdotool search --all --onlyvisible --pid "$prog" --name "^$1\$" 2>/dev/null); do
            [ "$box" = "$window" ] && continue
            case $seen_boxes in *" $box "*) ;; *) seen_boxes+="$box "; echo "$box"; return 0 ;; esac
        done
        sleep 0.1
    done
    fail "no \"$1\" box appeared"
}
press_in() { # BOX KEY
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    xdotool key "$2"
    sleep 0.3
}
close_box() { # BOX: presses Enter in a box after which the window goes idle, and waits until it is gone
    local box=$1
    for _ in $(seq 20); do
        press_in "$box" Return
        visible_windows | grep -qx "$box" || return 0
    done
    fail "the box $box stayed open"
}
choose() { # PATH, typed into the dialog at once, then Enter
    click PUSH_BUTTON "Selecionar o banco de dados"
    local dialog
    dialog=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$prog" --name '^(Open|Abrir)$' | head -1)
    [ -n "$dialog" ] || fail "the file dialog did not appear"
    # Typed once the dialog has the keyboard (a slow build maps it before it takes focus).
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ] && break; sleep 0.1; done
    sleep 0.3
    # A slow build (the sanitizers') may drop keys while the dialog is still getting
    # ready: what was lost is typed again, as a user would.
    local try
    for try in 1 2 3 4 5; do
        xdotool key ctrl+a
        xdotool type --delay 2 "$1"
        xdotool key Return
        for _ in $(seq 30); do visible_windows | grep -qx "$dialog" || break 2; sleep 0.1; done
        sleep "$try"
    done
    visible_windows | grep -qx "$dialog" && fail "the dialog did not accept the typed path $1"
    sleep 0.5
}
shows() { # TEXT...: the program's shown labels hold every TEXT within a few seconds; they go to $texts
    local text missing
    for _ in $(seq 20); do
        texts=$(/usr/bin/python3 "$find_control" --names "$prog" LABEL) || texts=
        missing=
        for text in "$@"; do grep -qF "$text" <<<"$texts" || missing=1; done
        [ -z "$missing" ] && return 0
        sleep 0.25
    done
    return 1
}
procedure() { click RADIO_BUTTON "$1"; } # an item of the group Procedimento
start() { click PUSH_BUTTON "Começar"; }
wait_file() { # GLOB: waits until a file matches
    for _ in $(seq 600); do compgen -G "$1" >/dev/null && return 0; sleep 0.05; done
    fail "no file $1 appeared"
}
# The server made five times slower while the test catches a job of it in the middle, so
# that a fast machine (a 5.0 server's parallel workers) does not end the job first: its
# processes, a session of their own, stopped and continued in turn.
slow_server() {
    local group
    group=$(cat "$work/fb/server.pid")
    (
        trap 'kill -CONT -"$group" 2>/dev/null; exit 0' TERM
        while :; do kill -STOP -"$group" 2>/dev/null; sleep 0.04; kill -CONT -"$group" 2>/dev/null; sleep 0.01; done
    ) &
    slowed=$!
    pids+=("$slowed")
}
# A server left stopped would hang the rest of the test.
server_at_full_speed() {
    kill -TERM "$slowed" 2>/dev/null || true
    wait "$slowed" 2>/dev/null || true
    kill -CONT -"$(cat "$work/fb/server.pid")" 2>/dev/null || true
}
ends_within() { # SECONDS: the program ends within that time; its status goes to $status
    local tenths=$(( $1 * 10 ))
    for _ in $(seq "$tenths"); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$prog" 2>/dev/null && fail "the program still runs $1 s after the signal"
    status=0; wait "$prog" || status=$?
}

# ---- 1: the dialog, a reindex and a backup, then SIGTERM while idle ----
start_program
choose "$data/DUV.FDB"
[ "$(visible_windows)" = "$window" ] || fail "a popup outlived the dialog: $(visible_windows | tr '\n' ' ')"
ok "no popup of the dialog survives a typed path and Enter"
procedure Reindexar
start
confirm=$(wait_box Confirmar)
ok "the click after the dialog selected Reindexar"
press_in "$confirm" Escape # closing the box answers No
close_box "$(wait_box 'Informa.*o')"
choose "$data/DUV.FDB"
procedure Backup
start
close_box "$(wait_box 'Informa.*o')"
[ -f "$data/DUV.FBK" ] || fail "the backup was not written"
kill -TERM "$prog"
ends_within 1
[ "$status" = 0 ] || fail "idle SIGTERM after procedures: status $status"
ok "idle after two procedures, SIGTERM ended the program within a second, status 0"
[ "$(cd "$config" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./utilitario-backup ./utilitario-backup/senhas " ] ||
    fail "the configuration folder changed: $(cd "$config" && find . | tr '\n' ' ')"
ok "no settings file was written"

# ---- 2: SIGTERM during a restore ----
before=$(created)
size=$(stat -c %s "$data/DUV.FDB")
start_program
choose "$data/DUV.FBK" # the dialog's hook moves the choice to Restaurar
slow_server # so that a fast restore is still under way when the signal comes
start
wait_file "$data/DUV.ANTERIOR-*.FDB" # the restore is about to start
# The server writes the new database from nothing: a smaller file is the restore under way.
for _ in $(seq 12000); do [ "$(stat -c %s "$data/DUV.FDB" 2>/dev/null || echo 0)" -lt "$size" ] && break; sleep 0.01; done
[ "$(stat -c %s "$data/DUV.FDB" 2>/dev/null || echo 0)" -lt "$size" ] || fail "the restore did not start writing the database"
kill -TERM "$prog"
server_at_full_speed
kill -0 "$prog" 2>/dev/null || fail "the program ended before the restore finished"
ends_within 120
[ "$status" = 0 ] || fail "SIGTERM during a restore: status $status"
grep -qxF "utilitario-backup: encerrado por sinal." "$work/stderr" && grep -qxF "Restauração interrompida" "$work/stderr" ||
    fail "no report of the stopped restore, each message on its own line: $(cat "$work/stderr")"
grep -qF "O banco de dados $data/DUV.FDB foi devolvido como estava antes da restauração." "$work/stderr" ||
    fail "the report does not say the database was put back: $(cat "$work/stderr")"
[ "$(query 'select count(*) from ROWS_;')" = "$rows" ] || fail "the database lacks rows"
[ "$(created)" = "$before" ] || fail "the earlier database is not back"
compgen -G "$data/DUV.ANTERIOR-*" >/dev/null && fail "the safety copy was left behind"
ok "SIGTERM during a restore: the restore undone, the earlier database back with its rows, status 0"

# ---- 3: SIGTERM during the backup half of a reindex ----
before=$(created)
start_program
choose "$data/DUV.FDB"
procedure Reindexar
slow_server # so that a fast backup is still under way when the signal comes
start
press_in "$(wait_box Confirmar)" Escape
wait_file "$data/DUV.REINDEX-*.FBK"
kill -TERM "$prog"
server_at_full_speed
ends_within 120
[ "$status" = 0 ] || fail "SIGTERM during a reindex: status $status"
grep -qxF "Reindexação interrompida" "$work/stderr" &&
    grep -qxF "[FireDAC][Phys][FB]O trabalho foi interrompido no servidor a pedido do usuário." "$work/stderr" ||
    fail "no report of the stopped reindex: $(cat "$work/stderr")"
compgen -G "$data/DUV.REINDEX-*" >/dev/null && fail "the temporary backup was left behind"
[ "$(created)" = "$before" ] || fail "the database was rebuilt after the signal"
[ "$(query 'select count(*) from ROWS_;')" = "$rows" ] || fail "the database lost rows"
ok "SIGTERM during a reindex's backup: the database untouched, no temporary backup, status 0"

# ---- 4: Escape during a restore, and "Sim" in the box that asks ----
echo "update T set V = 'anterior'; commit;" | sql >/dev/null
before=$(created)
size=$(stat -c %s "$data/DUV.FDB")
start_program
choose "$data/DUV.FBK"
# Slowed before the Start command, so that a fast restore (a 5.0 server's workers end one
# in a fraction of a second) is still at work when the test looks, and when Escape comes.
slow_server
start
wait_file "$data/DUV.ANTERIOR-*.FDB"
# About 40 % of the restore: the new database, written from nothing (first smaller than the
# earlier one), at 40 % of the earlier one's size.
size_now() { stat -c %s "$data/DUV.FDB" 2>/dev/null || echo 0; }
for _ in $(seq 12000); do [ "$(size_now)" -lt "$size" ] && break; sleep 0.01; done
[ "$(size_now)" -lt "$size" ] || fail "the restore did not start writing the database"
for _ in $(seq 12000); do [ $(($(size_now) * 100)) -ge $((size * 40)) ] && break; sleep 0.01; done
now_size=$(size_now)
[ $((now_size * 100)) -ge $((size * 40)) ] || fail "the restore never reached 40 %"
kill -0 "$prog" 2>/dev/null || fail "the program ended during the restore"
if command -v import >/dev/null; then
    shot=${TMPDIR:-/tmp}/desktop-test-restore-40.png
    import -window "$window" "$shot" && [ -s "$shot" ] || fail "no picture of the window was taken"
    echo "screenshot: $shot (at $((now_size * 100 / size)) % of the earlier database's size; title \"$(xdotool getwindowname "$window")\")"
fi
press_in "$window" Escape
confirm=$(wait_box Confirmar)
shows "Interromper o procedimento em andamento?" || fail "the box after Escape does not ask whether to stop"
press_in "$confirm" alt+s # the box's "&Sim"; its default is "Não"
server_at_full_speed
# The notice box bears the program's name.
notice=$(wait_box "$(basename "$program")")
shows "Restauração interrompida" "interrompido" \
    "O banco de dados $data/DUV.FDB foi devolvido como estava antes da restauração." ||
    fail "the notice does not tell of the stop: $texts"
xdotool search --all --onlyvisible --pid "$prog" --name '^Erro$' >/dev/null && fail "the stop was told in an Erro box"
close_box "$notice"
kill -0 "$prog" 2>/dev/null || fail "the program ended after the stop"
[ "$(query 'select mon$shutdown_mode from mon$database;')" = 0 ] || fail "the database is not online"
[ "$(query 'select V from T;')" = anterior ] || fail "the earlier data is not back: $(query 'select V from T;')"
[ "$(created)" = "$before" ] || fail "the database is not the earlier one"
[ "$(query 'select count(*) from ROWS_;')" = "$rows" ] || fail "the database lost rows"
compgen -G "$data/DUV.ANTERIOR-*" >/dev/null && fail "the safety copy was left behind"
kill -TERM "$prog"
ends_within 1
ok "Escape and Sim during a restore: the notice told of the stop, the earlier database back online with its data"

# ---- 5: a second signal ends the program at once ----
start_program
choose "$data/DUV.FBK"
start
wait_file "$data/DUV.ANTERIOR-*.FDB"
# The second at once after the first, while the first's stop is still under way: another
# signal, so that the two cannot merge into one while both wait to be delivered. Two
# waiting together come lowest number first, so either may be the second.
kill -TERM "$prog"
kill -INT "$prog"
ends_within 1
case $status in
    130 | 143) ;;
    *) fail "SIGTERM and SIGINT: status $status" ;;
esac
ok "a second signal ended the program at once (status $status)"
