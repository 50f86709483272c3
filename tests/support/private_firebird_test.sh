#!/usr/bin/env bash
# The private server stops with its owner, even when the owner is killed outright,
# "stop" ends it by its process id, and a start that fails leaves no process behind.
set -euo pipefail
script=$1
# shellcheck source=tools/lib/common.sh
. "$(dirname "$(realpath "$0")")/../../tools/lib/common.sh"
work=$(mktemp -d)
owner=""
cleanup() {
    [ -z "$owner" ] || kill "$owner" 2>/dev/null || true
    bash "$script" stop "$work/a" 2>/dev/null || true
    bash "$script" stop "$work/b" 2>/dev/null || true
    bash "$script" stop "$work/c" 2>/dev/null || true
    bash "$script" stop "$work/d" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT


# The stand-in owner keeps no output open, so that a failure here never leaves the
# test's runner waiting on it.
sleep 300 </dev/null >/dev/null 2>&1 &
owner=$!
port=$(bash "$script" start "$work/a" --owner "$owner")
pid=$(cat "$work/a/server.pid")
port_in_use "$port" || fail "server not answering on $port"
# Outside the ports of outgoing connections, one of which could hold the chosen port.
read -r low _ </proc/sys/net/ipv4/ip_local_port_range
[ "$port" -lt "$low" ] || fail "port $port is among the outgoing ports (from $low)"
kill -9 "$owner"; wait "$owner" 2>/dev/null || true
# Its watchdog looks every half second, and kills a server that takes over five seconds to stop.
ended_within "$pid" 10 || fail "server $pid outlived its owner"
echo "ok: the server stopped with its killed owner"

# Each server here has an owner, so that a test killed on its timeout leaves none behind.
bash "$script" start "$work/b" --owner $$ >/dev/null
pid=$(cat "$work/b/server.pid")
bash "$script" stop "$work/b"
ended_within "$pid" 5 || fail "stop left server $pid running"
[ ! -e "$work/b/server.pid" ] || fail "stop kept the pid file"
echo "ok: stop ended the server"

# A port already taken: the start fails, and neither a server nor a watchdog is left.
port=$(bash "$script" start "$work/d" --owner $$)
status=0
bash "$script" start "$work/c" --port "$port" --owner $$ >/dev/null 2>"$work/err" || status=$?
[ "$status" != 0 ] || fail "a start on a taken port succeeded"
grep -q "port $port is in use" "$work/err" || fail "unexpected error: $(cat "$work/err")"
! pgrep -f -- "$work/c" >/dev/null || fail "the failed start left a process: $(pgrep -af -- "$work/c")"
echo "ok: a start on a taken port fails and leaves nothing running"

# A port that a client's socket holds: the server starts but cannot listen, and the
# start ends it.
exec 5<>"/dev/tcp/127.0.0.1/$port"
inode=$(readlink "/proc/$$/fd/5" | tr -dc 0-9)
held=$((16#$(awk -v inode="$inode" '$10 == inode { split($2, a, ":"); print a[2] }' /proc/net/tcp)))
status=0
bash "$script" start "$work/c" --port "$held" --owner $$ >/dev/null 2>"$work/err" || status=$?
exec 5>&-
[ "$status" != 0 ] || fail "a start on a held port succeeded"
grep -q "did not answer on port $held" "$work/err" || fail "unexpected error: $(cat "$work/err")"
! pgrep -f -- "$work/c" >/dev/null || fail "the failed start left a process: $(pgrep -af -- "$work/c")"
echo "ok: a server that cannot listen is ended by its start"
bash "$script" stop "$work/d"
