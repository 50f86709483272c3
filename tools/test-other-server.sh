#!/usr/bin/env bash
# The suites of a build that speak to a real server, against a private server of each
# Firebird version given, other than the system's: 2.5 or 5.0 from the test tarballs
# (see tools/private-firebird.sh), or an installed 3.0 or 4.0. The build is used as it
# is; what the versions share is installed once. Prints how long each stage took.
#
#   tools/test-other-server.sh VERSION... (BUILD_DIR, build-test by default, names the build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 VERSION..." >&2; exit 2; }
build=$(cd "${BUILD_DIR:-$here/build-test}" && pwd)

# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"

# Every suite that starts a private server, through tests/support/PrivateFirebird or the
# script itself, with its shards (NAME_1, NAME_2...); a new one belongs here too.
suites=(
    private_firebird_server services_server services_stop logic_server_tests
    ui_end_to_end_tests ui_desktop ui_demo_signals task_tool_tests task_tool_debian_layout
)

# The server that runs must be the version asked for, not one found instead. Called by
# stage, where set -e does not act: each step is checked. The tests' processes pass
# their environment on to tools/private-firebird.sh, which reads the version from
# FIREBIRD_VERSION.
check_server() { # VERSION
    local version=$1 root server=$here/tools/private-firebird.sh password answer=""
    export FIREBIRD_VERSION=$version
    root=$(mktemp -d "${TMPDIR:-/tmp}/fbversion-XXXXXX")
    if bash "$server" start "$root/server" --owner $$ >/dev/null; then
        password=$(cat "$root/server/sysdba.password")
        answer=$(bash "$server" createdb "$root/server" SYSDBA "$password" "$root/version.fdb" 2>&1 &&
            echo "select 'engine ' || rdb\$get_context('SYSTEM', 'ENGINE_VERSION') from rdb\$database;" |
            bash "$server" sql "$root/server" SYSDBA "$password" "$root/version.fdb" 2>&1)
        bash "$server" stop "$root/server"
    fi
    rm -rf "$root"
    grep -q "^engine $version\." <<<"$answer" || { echo "the server is not Firebird $version: $answer" >&2; return 1; }
    echo "Firebird $(grep -o "^engine [0-9.]*" <<<"$answer" | cut -d' ' -f2) on a private server"
}

# Two at a time: most of their time is spent waiting on the server. Whatever still runs
# after SERVER_SUITES_MINUTES (CI's share) is ended as timed out, so that a job that
# never ends on this server cannot hold CI up.
run_suites() { # VERSION
    local names stop
    export FIREBIRD_VERSION=$1
    names=$(IFS='|'; echo "${suites[*]}")
    # ctest takes a time of day (a past one is tomorrow's).
    stop=$(date -d "+${SERVER_SUITES_MINUTES:-20} min" +%H:%M:%S)
    (cd "$build" && ctest -j2 --output-on-failure --timeout 900 --stop-time "$stop" -R "^($names)(_[0-9]+)?\$")
}

stage "install dependencies" bash "$here/tools/install-dependencies.sh"
for version in "$@"; do
    stage "Firebird $version server" check_server "$version"
    stage "Firebird $version: server suites" run_suites "$version"
done
stage_report
