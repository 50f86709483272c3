#!/usr/bin/env bash
# The private server stops with its owner, even when the owner is killed outright,
# and "stop" ends it by its process id.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'bash "$script" stop "$work/a" 2>/dev/null || true; bash "$script" stop "$work/b" 2>/dev/null || true; rm -rf "$work"' EXIT

gone_within() { # PID SECONDS
    for _ in $(seq $(( $2 * 10 ))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}

sleep 300 &
owner=$!
port=$(bash "$script" start "$work/a" --owner "$owner")
pid=$(cat "$work/a/server.pid")
(exec 3<>"/dev/tcp/127.0.0.1/$port") || { echo "FAIL: server not answering on $port"; exit 1; }
kill -9 "$owner"; wait "$owner" 2>/dev/null || true
gone_within "$pid" 5 || { echo "FAIL: server $pid outlived its owner"; exit 1; }
echo "ok: the server stopped with its killed owner"

bash "$script" start "$work/b" >/dev/null
pid=$(cat "$work/b/server.pid")
bash "$script" stop "$work/b"
gone_within "$pid" 5 || { echo "FAIL: stop left server $pid running"; exit 1; }
[ ! -e "$work/b/server.pid" ] || { echo "FAIL: stop kept the pid file"; exit 1; }
echo "ok: stop ended the server"
