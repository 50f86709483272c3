#!/usr/bin/env bash
# Builds the Debian package from a build folder with the README's command
# (tools/package.sh), checks its metadata, its contents and lintian's verdict, then
# installs it on this machine (where apt must not want a second Firebird server), runs
# both commands with bad usage, and removes it again.
#
#   package_test.sh BUILD-FOLDER
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")/../..
# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"

deb=$(BUILD_DIR="$build" bash "$here/tools/package.sh") || fail "tools/package.sh could not make the package"
echo "package: $(basename "$deb")"

info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = utilitario-backup ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# Debian 13 renamed some libraries for 64-bit time (libqt6core6t64).
for needed in libfbclient2 libqt6widgets6 libqt6core6 libstdc++6; do
    grep -qwF -e "$needed" -e "${needed}t64" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = "firebird4.0-server | firebird3.0-server" ] || fail "Recommends: $(field Recommends)"
grep -q "firebird" <<<"${depends//libfbclient2/}" && fail "the server must not be a Depends"
echo "ok: Depends: $depends"
echo "ok: Recommends: $(field Recommends)"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/utilitario-backup ./usr/bin/utilitario-backup-senha ./usr/bin/utilitario-backup-tarefa \
    ./usr/share/applications/utilitario-backup.desktop \
    ./usr/share/icons/hicolor/16x16/apps/utilitario-backup.png ./usr/share/icons/hicolor/48x48/apps/utilitario-backup.png \
    ./usr/share/icons/hicolor/256x256/apps/utilitario-backup.png \
    ./usr/lib/systemd/system/utilitario-backup-tarefa@.service ./usr/lib/systemd/system/utilitario-backup-tarefa@.timer \
    ./usr/lib/systemd/system-generators/utilitario-backup-generator \
    ./usr/share/man/man1/utilitario-backup.1.gz ./usr/share/man/man1/utilitario-backup-senha.1.gz ./usr/share/man/man1/utilitario-backup-tarefa.1.gz \
    ./usr/share/doc/utilitario-backup/copyright ./usr/share/doc/utilitario-backup/changelog.gz; do
    grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
echo "ok: $(grep -vc '/$' <<<"$contents") files, each expected one present"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
grep -q '^ExecStart=.* exec /usr/bin/utilitario-backup-tarefa "$$@"'"'"'$' "$work/usr/lib/systemd/system/utilitario-backup-tarefa@.service" ||
    fail "the service does not run the installed command"

# Errors and warnings fail: none is left to explain.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings"
echo "ok: lintian reports no error and no warning"

[ "$(id -u)" = 0 ] || { echo "not root: the install and removal are not tried" >&2; exit 0; }
# What apt would add by default, recommended packages included: no second server beside
# the release's own (installed with the dependencies).
plan=$(apt-get install -s "$deb" 2>&1) || fail "apt-get install -s: $plan"
grep -q '^Inst firebird' <<<"$plan" && fail "apt would install a Firebird server: $(grep '^Inst firebird' <<<"$plan")"
echo "ok: apt recommends no other Firebird server"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
for command in utilitario-backup-senha utilitario-backup-tarefa; do
    status=0
    "/usr/bin/$command" >/dev/null 2>"$work/err" || status=$?
    [ "$status" = 2 ] || fail "$command with no argument: status $status"
    grep -q "^Uso: $command" "$work/err" || fail "$command printed no usage: $(cat "$work/err")"
done
echo "ok: installed; both commands answer bad usage with their usage and status 2"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq utilitario-backup >/dev/null
[ ! -e /usr/bin/utilitario-backup ] || fail "removal left /usr/bin/utilitario-backup"
echo "ok: removed"
