#!/usr/bin/env bash
# Installs what is missing, builds and makes the Debian package, and prints its path.
# A build folder of its own (build-package, Release, no tests) unless BUILD_DIR names
# one that already exists, whose options are kept: the package is made from it as it is.
# The timer's service names the installed command by its full path: the prefix is /usr.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-package}

bash "$here/tools/install-dependencies.sh" >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake -DCMAKE_INSTALL_PREFIX=/usr "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/utilitario-backup_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/utilitario-backup_*_amd64.deb
