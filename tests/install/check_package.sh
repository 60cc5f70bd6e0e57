#!/usr/bin/env bash
# Makes the Debian source and binary packages the way Debian does, with dpkg-buildpackage, from a
# clean copy of the source tree (what git tracks or would track, never a build directory); checks
# the binary package's fields and files; runs lintian on the .changes, source and binaries alike;
# runs the package's own autopkgtest against the package installed on this machine; and removes
# the package again.
#
#   check_package.sh <source dir> <version>
#
# With WENDRAK_KEEP_PACKAGE set, the packages and the logs of the build, lintian and autopkgtest
# are kept in the work directory it names at the end.
set -euo pipefail

source=${1:?usage: check_package.sh <source dir> <version>}
version=${2:?usage: check_package.sh <source dir> <version>}
arch=$(dpkg --print-architecture)
work=$(mktemp -d)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in dpkg-buildpackage dh dpkg-deb lintian autopkgtest apt-get flock; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
# The autopkgtest installs the package and removes it: as root, or through sudo without a password.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null ||
        { echo "FAIL: the autopkgtest installs the package: run as root or with sudo allowed" >&2; exit 1; }
    as_root=(sudo -n)
fi

# One run at a time on this machine: each installs and removes the same package.
exec 9>/run/lock/wendrak-package.lock
flock -w 1800 9 || { echo "FAIL: another package check held the lock for 30 minutes" >&2; exit 1; }

installed() { dpkg-query -W -f '${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
remove_package() {
    local packages=()
    for package in wendrak wendrak-dbgsym; do
        installed "$package" && packages+=("$package")
    done
    [ ${#packages[@]} -eq 0 ] ||
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
            purge -y -qq "${packages[@]}" \
            >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; return 1; }
}
cleanup() {
    local status=$?
    remove_package || { echo "FAIL: the package could not be removed again" >&2; status=1; }
    if [ -n "${WENDRAK_KEEP_PACKAGE:-}" ]; then
        echo "the packages and logs are kept in $work"
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
if installed wendrak; then
    echo "NOTE: wendrak $(dpkg-query -W -f '${Version}' wendrak) was installed; it is replaced by the" \
        "build and removed with it"
fi

# The clean copy: the files git knows of or would add, as they are in the working tree; outside a
# checkout, the tree without build directories.
tree="$work/wendrak-$version"
mkdir "$tree"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        xargs -0 cp --parents -t "$tree")
else
    tar -C "$source" --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./.git \
        -cf - . | tar -C "$tree" -xf -
fi

echo "dpkg-buildpackage -us -uc in a clean copy of $source:"
(cd "$tree" && dpkg-buildpackage -us -uc -j"${JOBS:-8}") >"$work/build.log" 2>&1 || {
    tail -n 80 "$work/build.log" >&2
    echo "FAIL: dpkg-buildpackage" >&2
    exit 1
}
grep -E '^(dpkg-buildpackage|dpkg-source|dpkg-deb|dpkg-genchanges): ' "$work/build.log" || true
# Warnings are shown to a package build, never made errors (-Werror=... of the hardening aside).
if grep -Eq -- '-Werror( |")' "$tree"/obj-*/compile_commands.json; then
    fail "the package build compiles with -Werror"
fi
# The unit tests ran in the build, the ones needing the whole system did not.
grep -q '100% tests passed' "$work/build.log" || fail "dh_auto_test ran no tests or not all passed"
system_tests=$(cd "$tree"/obj-* && ctest -N -L '^system$' | sed -n 's/^ *Test *#[0-9]*: //p')
grep -qx install_package <<<"$system_tests" || fail "the package build labels no test system: $system_tests"
for name in $system_tests; do
    ! grep -Eq "Test +#[0-9]+: $name " "$work/build.log" || fail "dh_auto_test ran $name, labelled system"
done

changes="$work/wendrak_${version}_$arch.changes"
deb="$work/wendrak_${version}_$arch.deb"
for file in "$changes" "$deb" "$work/wendrak_$version.dsc" "$work/wendrak_$version.tar.xz"; do
    [ -f "$file" ] || { echo "FAIL: no $(basename "$file"); made: $(cd "$work" && ls)" >&2; exit 1; }
done

dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
# Each name as a whole package name, not a prefix of another.
has_package() { grep -Eq "(^|, )$1( |,|$)" <<<"$2"; }
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
    qt6-qpa-plugins qt6-translations-l10n fonts-liberation2; do
    has_package "$package" "$(field Depends)" || fail "Depends lacks $package: $(field Depends)"
done
has_package qt6-wayland "$(field Recommends)" || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[ "$(field Package)" = wendrak ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Section)" = utils ] || fail "Section is $(field Section)"
[ "$(field Maintainer)" = "WENDRAK-Entwickler <wendrak@example.org>" ] ||
    fail "Maintainer is $(field Maintainer)"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/wendrak \
    ./usr/share/applications/wendrak.desktop \
    ./usr/share/metainfo/de.wendrak.wendrak.metainfo.xml \
    ./usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/wendrak.png \
    ./usr/share/man/man1/wendrak.1.gz \
    ./usr/share/man/de/man1/wendrak.1.gz \
    ./usr/share/doc/wendrak/copyright \
    ./usr/share/doc/wendrak/changelog.gz \
    ./usr/share/doc/wendrak/README.md.gz; do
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

# The copyright file names LICENSE's holder and carries its text, every line indented by one
# space and an empty line as " ."; the metainfo, CC0-1.0 as it says, has a paragraph of its own.
copyright="$work/root/usr/share/doc/wendrak/copyright"
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file does not name \"$holder\" of LICENSE"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/licence"
sed -n '/^License: Expat$/,/^$/p' "$copyright" | sed -n '/^ Permission/,/^[^ ]/p' | grep '^ ' |
    sed 's/^ \.$//; s/^ //' >"$work/licence.copyright"
diff -u "$work/licence" "$work/licence.copyright" || fail "the copyright file's Expat text is not LICENSE's"
metadata_licence=$(sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' \
    "$source/src/res/wendrak.metainfo.xml")
grep -A2 -x 'Files: src/res/wendrak.metainfo.xml' "$copyright" | grep -qx "License: $metadata_licence" ||
    fail "the copyright file gives the metainfo no paragraph of its licence $metadata_licence"

# lintian <file>: every tag shown, the pedantic, informational and experimental ones too; fails on
# any tag that is not overridden, the experimental ones aside.
lintian_check() {
    local status=0
    lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic \
        "$1" >"$work/lintian.log" 2>&1 ||
        status=$?
    grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" || true
    return "$status"
}
echo "lintian --pedantic --display-info --display-experimental $(basename "$changes"):"
lintian_check "$changes" || fail "lintian reports a tag on the source or the binary packages"

# The same package without its manual pages, which is a warning only, must fail the same check.
dpkg-deb -R "$deb" "$work/bare"
rm -r "$work/bare/usr/share/man"
sed -i '\| usr/share/man/|d' "$work/bare/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$work/bare" "$work/bare.deb" >/dev/null
echo "lintian, the package without its manual pages:"
if lintian_check "$work/bare.deb"; then
    fail "lintian lets a warning (no-manual-page) pass"
fi

# The package's own tests, on this machine, against the package installed from this build.
echo "autopkgtest $(basename "$changes") -- null:"
status=0
"${as_root[@]}" autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null >"$work/autopkgtest.log" 2>&1 ||
    status=$?
cat "$work/autopkgtest/summary" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/autopkgtest.log" >&2
    fail "autopkgtest ends with status $status"
fi
installed wendrak || fail "the autopkgtest did not test the installed package"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: wendrak $version built by dpkg-buildpackage, lintian finds nothing, its autopkgtest passes"
