#!/usr/bin/env bash
# CI's Debian stages: a script of the tree, run as a new user runs it on a fresh Debian
# machine of that release (run as root):
#  - a fresh root at every run: a copy of a minimal root of the release that debootstrap
#    made once (kept in the build folder, build-debianVERSION, with the packages apt
#    fetched, so that each is downloaded once), brought to the release's current
#    updates (its -updates suite and the security archive), with /proc, /sys, /dev,
#    /dev/pts and a /dev/shm of its own;
#  - a fresh copy of the tree in it, with the tests' Firebird tarballs beside it as
#    shared/ is beside the tree; --kept runs in the root and tree as the last run left
#    them instead, with their builds;
#  - SCRIPT runs there with the root's own default environment (no LANG: the C locale),
#    and the variables below that are set: tools/test.sh installs what it needs (that
#    release's Firebird, compilers and Qt, rclone), builds, and runs every suite, the
#    desktop test and the package's included.
# Every mount and every process of the root is gone when it ends.
#
#   test-debian-root.sh 12|13 [--kept] SCRIPT [ARGUMENTS...]
#   (DEBIAN_MIRROR and DEBIAN_SECURITY_MIRROR name other mirrors than deb.debian.org)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"
usage="usage: $0 12|13 [--kept] SCRIPT [ARGUMENTS...]"
case ${1:-} in
    12) release=bookworm ;;
    13) release=trixie ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
work=$here/build-debian$1
shift
fresh=1
[ "${1:-}" = --kept ] && { fresh=""; shift; }
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
base=$work/base root=$work/root archives=$work/archives
tree=/root/utilitario-backup
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
# What the scripts read from their environment, passed on when set.
passed=(SKIP_SANITIZED_BUILDS FUZZ_SECONDS SERVER_SUITES_MINUTES)

mounts=("" proc sys dev dev/pts dev/shm var/cache/apt/archives)
cleanup() {
    set +e
    # Whatever still runs inside the root (a server whose test was killed outright).
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
    done
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        mountpoint -q "$root/${mounts[i]}" && { umount "$root/${mounts[i]}" || umount -l "$root/${mounts[i]}"; }
    done
    return 0
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot and mount)"
mkdir -p "$work" "$archives/partial"
need_tool debootstrap debootstrap
if [ ! -x "$base/usr/bin/apt-get" ]; then
    rm -rf "$base"
    debootstrap --variant=minbase "$release" "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
fi
if [ -n "$fresh" ]; then
    # What a run that was killed outright left mounted goes first: never into /dev.
    (cleanup)
    rm -rf --one-file-system "$root"
    cp -a "$base" "$root"
fi
[ -x "$root/usr/bin/apt-get" ] || fail "no root in $work (--kept needs an earlier run)"
# Services are never started by packages here; the tests start their own server.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

# The root a mount of its own, as a machine's is: a test makes its own mount namespace.
mountpoint -q "$root/" || { mount --bind "$root" "$root" && mount --make-private "$root"; }
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/sys" || mount -t sysfs sysfs "$root/sys"
# Private, so that what is mounted beneath it never shows in the machine's own /dev.
mountpoint -q "$root/dev" || { mount --bind /dev "$root/dev" && mount --make-private "$root/dev"; }
mountpoint -q "$root/dev/pts" || mount --bind /dev/pts "$root/dev/pts"
mountpoint -q "$root/dev/shm" || mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mountpoint -q "$root/var/cache/apt/archives" || mount --bind "$archives" "$root/var/cache/apt/archives"

inside() { chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
# The release as a machine installed today has it: its updates and security fixes.
printf 'deb %s %s main\ndeb %s %s-updates main\ndeb %s %s-security main\n' \
    "$mirror" "$release" "$mirror" "$release" "$security" "$release" >"$root/etc/apt/sources.list"
{ inside apt-get update -qq && inside env DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -qq; } \
    >"$work/upgrade.log" 2>&1 || fail "the release's updates: $(tail -5 "$work/upgrade.log")"

if [ -n "$fresh" ]; then
    # The tree as a clone holds it (what git tracks, and new files not yet added), no build.
    mkdir -p "$root$tree"
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -C "$root$tree" -xf -
    # The tests' Firebird tarballs, where tools/private-firebird.sh looks beside the tree.
    for folder in firebird25 firebird5; do
        [ -d "$here/../shared/$folder" ] || continue
        mkdir -p "$root/root/shared/$folder"
        cp -u "$here/../shared/$folder"/*.tar.gz "$root/root/shared/$folder/"
    done
fi

environment=()
for name in "${passed[@]}"; do [ -n "${!name:-}" ] && environment+=("$name=${!name}"); done
copy=$([ -n "$fresh" ] && echo "a fresh root and copy of the tree" || echo "the root and tree as the last run left them")
echo "Debian $(cat "$root/etc/debian_version"), updated; $1 in $copy ($root):"
inside "${environment[@]}" bash "$tree/$1" "${@:2}"
