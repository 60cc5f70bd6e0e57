#!/usr/bin/env bash
# Builds the Debian package of a build into a temporary directory and checks its name, its
# dependencies on the Qt 6 runtime and that it carries every installed file under /usr.
#
#   check_package.sh <build dir> <version>
set -euo pipefail

build=${1:?usage: check_package.sh <build dir> <version>}
version=${2:?usage: check_package.sh <build dir> <version>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in "${CPACK:-cpack}" dpkg-deb dpkg; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

"${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
}

deb="$work/wendrak_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || {
    echo "FAIL: no $(basename "$deb"); cpack made: $(cd "$work" && ls ./*.deb 2>/dev/null)" >&2
    exit 1
}

dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
# Each name as a whole package name, not a prefix of another.
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(field Package)" = wendrak ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Section)" = utils ] || fail "Section is $(field Section)"
[ "$(field Maintainer)" = "WENDRAK-Entwickler <wendrak@example.org>" ] ||
    fail "Maintainer is $(field Maintainer)"
grep -q fonts-liberation2 <<<"$(field Recommends)" || fail "Recommends lacks fonts-liberation2"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for path in ./usr/bin/wendrak \
    ./usr/share/applications/wendrak.desktop \
    ./usr/share/metainfo/de.wendrak.wendrak.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/wendrak.png \
    ./usr/share/icons/hicolor/128x128/apps/wendrak.png \
    ./usr/share/icons/hicolor/256x256/apps/wendrak.png; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(basename "$deb") depends on the Qt 6 runtime and carries every file"
