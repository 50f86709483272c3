#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (run as root).
set -euo pipefail

packages=(
    build-essential cmake pkg-config dpkg-dev lintian
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev
    clang libclang-rt-14-dev
    libfbclient2 firebird3.0-server firebird3.0-utils
    xvfb xauth x11-utils imagemagick xdotool openbox e2fsprogs
    fonts-dejavu-core locales systemd qt6-translations-l10n faketime
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The package lists are refreshed every time: a fresh machine has none.
apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
