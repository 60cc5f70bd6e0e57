#!/usr/bin/env python3
"""CHANGELOG.md is where the changes are written; Debian's changelog and the AppStream release
notes are made from it here, so the three never disagree.

    scripts/changelog.py           rewrite debian/changelog and the metainfo's <releases>
    scripts/changelog.py --check   only compare; shows the difference and fails when they differ

Each release in CHANGELOG.md is a heading "## <version> (<yyyy-mm-dd>)" with a list of "- "
items below it, continuation lines indented by two spaces. The newest release is also the
version in CMakeLists.txt's project().
"""

import argparse
import datetime
import difflib
import email.utils
import pathlib
import re
import sys
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHANGELOG = pathlib.Path("CHANGELOG.md")
DEBIAN_CHANGELOG = pathlib.Path("debian/changelog")
CONTROL = pathlib.Path("debian/control")
METAINFO = pathlib.Path("src/res/wendrak.metainfo.xml")
CMAKELISTS = pathlib.Path("CMakeLists.txt")

# The distribution the package is built for.
DISTRIBUTION = "bookworm"


class Mistake(Exception):
    pass


def releases(text):
    """[(version, date, [item lines...]), ...], newest first, each item as its lines."""
    found = []
    heading = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("## "):
            match = heading.match(line)
            if not match:
                raise Mistake(f"CHANGELOG.md:{number}: not \"## <version> (<yyyy-mm-dd>)\": {line}")
            try:
                date = datetime.date.fromisoformat(match.group(2))
            except ValueError:
                raise Mistake(f"CHANGELOG.md:{number}: no such date: {match.group(2)}")
            current = (match.group(1), date, [])
            found.append(current)
        elif current is None or not line.strip():
            continue
        elif line.startswith("- "):
            current[2].append([line[2:].strip()])
        elif line.startswith("  ") and current[2]:
            current[2][-1].append(line.strip())
        else:
            raise Mistake(f"CHANGELOG.md:{number}: neither an item nor its continuation: {line}")
    if not found:
        raise Mistake("CHANGELOG.md has no release")
    for version, _, items in found:
        if not items:
            raise Mistake(f"CHANGELOG.md: release {version} lists no change")
    for newer, older in zip(found, found[1:]):
        if newer[1] < older[1]:
            raise Mistake(f"CHANGELOG.md: {newer[0]} is dated before {older[0]}, newest first")
    return found


def maintainer(control):
    match = re.search(r"^Maintainer:\s*(.+)$", control, re.MULTILINE)
    if not match:
        raise Mistake("debian/control names no Maintainer")
    return match.group(1).strip()


def debian_changelog(found, signer):
    entries = []
    for version, date, items in found:
        moment = datetime.datetime.combine(date, datetime.time(), datetime.timezone.utc)
        lines = [f"wendrak ({version}) {DISTRIBUTION}; urgency=medium", ""]
        for item in items:
            lines.append("  * " + item[0])
            lines.extend("    " + line for line in item[1:])
        lines += ["", f" -- {signer}  {email.utils.format_datetime(moment)}"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def metainfo_releases(found):
    lines = ["  <releases>"]
    for version, date, items in found:
        lines += [f'    <release version="{version}" date="{date.isoformat()}">',
                  "      <description>", "        <ul>"]
        lines += [f"          <li>{escape(' '.join(item))}</li>" for item in items]
        lines += ["        </ul>", "      </description>", "    </release>"]
    lines.append("  </releases>")
    return "\n".join(lines)


def with_releases(metainfo, block):
    pattern = re.compile(r"^  <releases>\n.*?^  </releases>$", re.MULTILINE | re.DOTALL)
    if len(pattern.findall(metainfo)) != 1:
        raise Mistake(f"{METAINFO} has not exactly one <releases> element at two spaces' indent")
    return pattern.sub(lambda _: block, metainfo)


def project_version(cmakelists):
    match = re.search(r"^project\(wendrak VERSION (\S+)", cmakelists, re.MULTILINE)
    if not match:
        raise Mistake("CMakeLists.txt: no project(wendrak VERSION ...)")
    return match.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT, help="the source tree")
    arguments = parser.parse_args()
    root = arguments.root

    try:
        found = releases((root / CHANGELOG).read_text(encoding="utf-8"))
        version = project_version((root / CMAKELISTS).read_text(encoding="utf-8"))
        if version != found[0][0]:
            raise Mistake(f"CMakeLists.txt says version {version}, CHANGELOG.md's newest is {found[0][0]}")
        wanted = {
            DEBIAN_CHANGELOG: debian_changelog(
                found, maintainer((root / CONTROL).read_text(encoding="utf-8"))),
            METAINFO: with_releases((root / METAINFO).read_text(encoding="utf-8"),
                                    metainfo_releases(found)),
        }
    except (Mistake, OSError) as error:
        print(f"changelog.py: {error}", file=sys.stderr)
        return 2

    differ = False
    for path, text in wanted.items():
        target = root / path
        old = target.read_text(encoding="utf-8") if target.exists() else ""
        if old == text:
            continue
        if arguments.check:
            differ = True
            sys.stdout.writelines(difflib.unified_diff(
                old.splitlines(keepends=True), text.splitlines(keepends=True),
                f"{path} (as it is)", f"{path} (from CHANGELOG.md)"))
        else:
            target.write_text(text, encoding="utf-8")
            print(f"wrote {path}")
    if differ:
        print("changelog.py: not made from CHANGELOG.md; run scripts/changelog.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
