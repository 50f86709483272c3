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

exec bash "$here/tools/demo.sh" "$program" "$passwords"
