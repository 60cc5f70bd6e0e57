#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when missing.
set -euo pipefail

packages=(
    build-essential cmake make
    qt6-base-dev qt6-base-dev-tools
    fonts-liberation2
    xvfb xauth xdotool dpkg-dev
    desktop-file-utils appstream lintian
    debhelper autopkgtest man-db
    clang libclang-rt-14-dev
    clang-format
    x11-utils at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi dbus dbus-bin
    orca speech-dispatcher locales
    python3
    poppler-utils
    qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another install may be running (a second checkout's set-up): wait for its lock, not fail.
lock=(-o DPkg::Lock::Timeout=900)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
