#!/usr/bin/env bash
# CI's Debian 13 stage: the README's test command, run as a new user runs it on a fresh
# Debian 13 (trixie) machine (run as root):
#  - a minimal Debian 13 root is made with debootstrap inside the build folder (kept for
#    the next run), with /proc, /sys, /dev, /dev/pts and a /dev/shm of its own;
#  - a fresh copy of the tree goes into it, and tools/test.sh runs there with the root's
#    own default environment (no LANG: the C locale): it installs what it needs (Firebird
#    4.0, Debian 13's compilers and Qt, rclone for the copies' SFTP server and client),
#    builds, and runs every suite, the desktop test and the package's included;
#  - the sanitizer and fuzzer builds are Debian 12's alone (SKIP_SANITIZED_BUILDS), for
#    the time they take.
# Every mount and every process of the root is gone when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$here/build-debian13
root=$work/root
tree=/root/utilitario-backup
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
# shellcheck source=tools/lib/common.sh
. "$here/tools/lib/common.sh"

mounts=(proc sys dev dev/pts dev/shm)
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
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot and mount)"
mkdir -p "$work"
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
if [ ! -x "$root/usr/bin/apt-get" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase trixie "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        fail "debootstrap: $(tail -5 "$work/debootstrap.log")"
fi
# Services are never started by packages here; the tests start their own server.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/sys" || mount -t sysfs sysfs "$root/sys"
# Private, so that what is mounted beneath it never shows in the machine's own /dev.
mountpoint -q "$root/dev" || { mount --bind /dev "$root/dev" && mount --make-private "$root/dev"; }
mountpoint -q "$root/dev/pts" || mount --bind /dev/pts "$root/dev/pts"
mountpoint -q "$root/dev/shm" || mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

# The tree as a clone holds it (what git tracks, and new files not yet added), no build.
rm -rf "${root:?}$tree"
mkdir -p "$root$tree"
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -C "$root$tree" -xf -

echo "Debian $(cat "$root/etc/debian_version") in $root; tools/test.sh of a fresh copy of the tree:"
chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    SKIP_SANITIZED_BUILDS=1 bash "$tree/tools/test.sh"
