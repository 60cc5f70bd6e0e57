#!/usr/bin/env bash
# Builds the program as a package build does, with the project's defaults and so without -Werror,
# makes the Debian package of it in a temporary directory and checks its name, its dependencies on
# the Qt 6 runtime, that it carries every installed file under /usr, and that lintian, Debian's own
# checker, finds no error and no warning in it.
#
#   check_package.sh <source dir> <version>
set -euo pipefail

source=${1:?usage: check_package.sh <source dir> <version>}
version=${2:?usage: check_package.sh <source dir> <version>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in "${CPACK:-cpack}" dpkg-deb dpkg lintian; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

build="$work/build"
"${CMAKE:-cmake}" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; echo "FAIL: configure" >&2; exit 1; }
# Warnings are shown to a package build, never made errors (-Werror=... of the hardening aside).
if grep -Eq -- '-Werror( |")' "$build/compile_commands.json"; then
    echo "FAIL: a package build compiles with -Werror" >&2
    exit 1
fi
"${CMAKE:-cmake}" --build "$build" -j "${JOBS:-8}" >"$work/build.log" 2>&1 ||
    { tail -n 50 "$work/build.log" >&2; echo "FAIL: the package build does not build" >&2; exit 1; }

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
for package in fonts-liberation2 qt6-wayland; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$(field Recommends)" ||
        fail "Recommends lacks $package: $(field Recommends)"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for path in ./usr/bin/wendrak \
    ./usr/share/applications/wendrak.desktop \
    ./usr/share/metainfo/de.wendrak.wendrak.metainfo.xml \
    ./usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/wendrak.png \
    ./usr/share/man/man1/wendrak.1.gz \
    ./usr/share/man/de/man1/wendrak.1.gz \
    ./usr/share/doc/wendrak/copyright \
    ./usr/share/doc/wendrak/changelog.gz; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done

# The newest entry of the changelog and of the AppStream releases is this version.
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
newest=$(zcat "$work/root/usr/share/doc/wendrak/changelog.gz" | head -n 1)
[ "$newest" = "wendrak ($version) bookworm; urgency=medium" ] ||
    fail "the changelog begins with \"$newest\", not with version $version"
release=$(grep -m1 -o '<release version="[^"]*"' \
    "$work/root/usr/share/metainfo/de.wendrak.wendrak.metainfo.xml" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the newest AppStream release is ${release:-missing}, not $version"

# lintian <package>: every tag shown, the pedantic and informational ones too; fails on an error
# or a warning.
lintian_check() {
    local status=0
    lintian --pedantic --display-info --fail-on error,warning "$1" >"$work/lintian.log" 2>&1 ||
        status=$?
    grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
    return "$status"
}

echo "lintian --pedantic --display-info $(basename "$deb"):"
lintian_check "$deb" || fail "lintian reports an error or a warning"

# The same package without its manual pages, which is a warning only, must fail the same check.
dpkg-deb -R "$deb" "$work/bare"
rm -r "$work/bare/usr/share/man"
sed -i '\| usr/share/man/|d' "$work/bare/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$work/bare" "$work/bare.deb" >/dev/null
echo "lintian, the package without its manual pages:"
if lintian_check "$work/bare.deb"; then
    fail "lintian lets a warning (no-manual-page) pass"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(basename "$deb") depends on the Qt 6 runtime, carries every file and passes lintian"
