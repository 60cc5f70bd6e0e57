#!/usr/bin/env bash
# Debian's changelog and the AppStream release notes agree with CHANGELOG.md; and the check sees
# it when they do not: in a copy, a change added to CHANGELOG.md alone, a release date moved in the
# metainfo alone, a version in CMakeLists.txt that is not the newest release.
#
#   check_changelog.sh <source dir>
set -euo pipefail

source=${1:?usage: check_changelog.sh <source dir>}
script="$source/scripts/changelog.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

python3 "$script" --check --root "$source" ||
    fail "debian/changelog or the metainfo's releases are not made from CHANGELOG.md: run scripts/changelog.py"

# copy: the files the script reads and writes, into a fresh $work/tree.
copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/debian" "$work/tree/src/res"
    for file in CHANGELOG.md CMakeLists.txt debian/changelog debian/control src/res/wendrak.metainfo.xml; do
        cp "$source/$file" "$work/tree/$file"
    done
}
# expect <status> <text in the output>: the check on the copy.
expect() {
    local status=0
    python3 "$script" --check --root "$work/tree" >"$work/out" 2>&1 || status=$?
    [ "$status" -eq "$1" ] || fail "$2: the check ends with $status, not $1: $(cat "$work/out")"
    [ -z "$3" ] || grep -qF -- "$3" "$work/out" || fail "$2: the check does not say \"$3\": $(cat "$work/out")"
}

copy
sed -i '0,/^- /s//- A change written into CHANGELOG.md alone.\n- /' "$work/tree/CHANGELOG.md"
expect 1 "a change in CHANGELOG.md alone" "+  * A change written into CHANGELOG.md alone."
expect 1 "a change in CHANGELOG.md alone" "+          <li>A change written into CHANGELOG.md alone.</li>"
# Written, the two agree again, and the change is the newest entry's first.
python3 "$script" --root "$work/tree" >/dev/null
expect 0 "after writing" ""
[ "$(sed -n 3p "$work/tree/debian/changelog")" = "  * A change written into CHANGELOG.md alone." ] ||
    fail "the written debian/changelog begins $(head -n 3 "$work/tree/debian/changelog")"

copy
sed -i '0,/date="[^"]*"/s//date="2026-12-24"/' "$work/tree/src/res/wendrak.metainfo.xml"
expect 1 "a release date moved in the metainfo" '+    <release version'

copy
sed -i 's/^project(wendrak VERSION [^ ]*/project(wendrak VERSION 9.9.9/' "$work/tree/CMakeLists.txt"
expect 2 "another version in CMakeLists.txt" "CMakeLists.txt says version 9.9.9"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: debian/changelog and the AppStream releases are made from CHANGELOG.md, and the check sees a difference"
