#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that every file the desktop needs is in its
# place, that the menu entry speaks English with German translations, and that it all passes the
# freedesktop and AppStream validators.
#
#   check_install.sh <build dir>
set -euo pipefail

build=${1:?usage: check_install.sh <build dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install $build --prefix $prefix" >&2
    exit 1
}

# Width and height from a PNG's header chunk, as "W H"; empty when it is no PNG.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || return 0
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

[ -x "$prefix/bin/wendrak" ] || fail "bin/wendrak is missing or not executable"

for page in man/man1/wendrak.1 man/de/man1/wendrak.1; do
    [ -f "$prefix/share/$page" ] || fail "share/$page is missing"
done

desktop="$prefix/share/applications/wendrak.desktop"
metainfo="$prefix/share/metainfo/de.wendrak.wendrak.metainfo.xml"
[ -f "$desktop" ] || fail "share/applications/wendrak.desktop is missing"
[ -f "$metainfo" ] || fail "share/metainfo/de.wendrak.wendrak.metainfo.xml is missing"

for size in 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/wendrak.png"
    if [ ! -f "$icon" ]; then
        fail "share/icons/hicolor/${size}x${size}/apps/wendrak.png is missing"
        continue
    fi
    actual=$(png_size "$icon")
    [ "$actual" = "$size $size" ] || fail "the ${size}x${size} icon is ${actual:-no PNG}"
done

if [ -f "$desktop" ]; then
    # The menu entry starts the installed binary and shows the installed icon.
    exec_line=$(grep -m1 '^Exec=' "$desktop" | cut -d= -f2- | cut -d' ' -f1)
    [ -x "$prefix/bin/$exec_line" ] || fail "Exec=$exec_line is not a binary of the install"
    icon_line=$(grep -m1 '^Icon=' "$desktop" | cut -d= -f2-)
    [ "$icon_line" = wendrak ] || fail "Icon=$icon_line is not the installed icon wendrak"

    # English by default, German for German locales.
    for line in 'Name=Wendrak' 'GenericName=Call charge meter' 'StartupNotify=true' \
        'SingleMainWindow=true'; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
    done
    for key in GenericName Comment Keywords; do
        english=$(grep -m1 "^$key=" "$desktop" | cut -d= -f2-)
        german=$(grep -m1 "^$key\[de\]=" "$desktop" | cut -d= -f2-)
        [ -n "$english" ] && [ -n "$german" ] && [ "$english" != "$german" ] ||
            fail "$key needs an English default and a German $key[de]"
    done

    if command -v desktop-file-validate >/dev/null; then
        # Debian 12's validator (0.26) predates SingleMainWindow of the desktop entry
        # version 1.5 of the format and calls it an error; any other error fails.
        echo "desktop-file-validate $desktop:"
        report=$(desktop-file-validate "$desktop" 2>&1) || true
        grep -v 'key "SingleMainWindow"' <<<"$report" || true
        grep -q 'key "SingleMainWindow"' <<<"$report" &&
            echo "(its complaint about SingleMainWindow, a key newer than itself, is not counted)"
        errors=$(grep ': error: ' <<<"$report" | grep -v 'key "SingleMainWindow"' || true)
        [ -z "$errors" ] || fail "desktop-file-validate rejects the desktop entry"
    else
        fail "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)"
    fi
fi

if [ -f "$metainfo" ]; then
    if command -v appstreamcli >/dev/null; then
        echo "appstreamcli validate --no-net --pedantic $metainfo:"
        appstreamcli validate --no-net --pedantic "$metainfo" ||
            fail "appstreamcli rejects the metainfo"
        echo "appstreamcli validate-tree --no-net $prefix:"
        appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
    else
        fail "appstreamcli is missing (scripts/setup.sh installs appstream)"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: installed into a temporary prefix, every file in its place"
