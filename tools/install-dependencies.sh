#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (bookworm) or Debian 13
# (trixie), each with its own Firebird server: 3.0 on Debian 12, 4.0 on Debian 13
# (run as root).
set -euo pipefail

release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# promtool (Prometheus' checker of the metrics files in the tests) is a package of its
# own on Debian 13; on Debian 12 it is taken out of the prometheus package below.
case $release in
    bookworm) firebird=(firebird3.0-server firebird3.0-utils) icu=libicu72 release_packages=() ;;
    trixie) firebird=(firebird4.0-server firebird4.0-utils) icu=libicu76 release_packages=(promtool) ;;
    *) echo "Esta instalação é para o Debian 12 ou 13; este sistema é \"${release:-desconhecido}\"." >&2; exit 1 ;;
esac

packages=(
    build-essential cmake pkg-config dpkg-dev lintian
    qt6-base-dev libgl-dev libsystemd-dev
    libgtest-dev libgmock-dev
    libfbclient2 "${firebird[@]}" rclone
    # The tests' Firebird 5.0 server, from its tarball (libtinfo6 for its isql); it loads
    # the release's ICU by itself.
    libtommath1 libtomcrypt1 libgmp10 libtinfo6 "$icu"
    xvfb xauth x11-utils imagemagick xdotool openbox e2fsprogs
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    fonts-dejavu-core locales systemd qt6-translations-l10n faketime
    "${release_packages[@]}"
)
# clang builds the fuzzers, which a run without the sanitized builds does not make.
[ -n "${SKIP_SANITIZED_BUILDS:-}" ] || packages+=(clang libclang-rt-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    # The package lists are refreshed first: a fresh machine has none.
    apt-get update -qq
    echo "Instalando: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The program's language, for the tests that run under it as well as under C.
if ! locale -a | grep -qx 'pt_BR.utf8'; then
    grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
fi

# On Debian 12, promtool is taken out of the prometheus package into the source folder,
# once, so that no Prometheus server gets installed and started on the machine.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$release" = bookworm ] && [ ! -x "$here/build-tools/bin/promtool" ]; then
    download=$(mktemp -d)
    (cd "$download" && apt-get download -qq prometheus 2>/dev/null && dpkg-deb -x prometheus_*.deb root) &&
        install -D -m 0755 "$download/root/usr/bin/promtool" "$here/build-tools/bin/promtool" ||
        echo "promtool não pôde ser obtido; os testes das métricas usam só o leitor próprio do formato." >&2
    rm -rf "$download"
fi
