#!/usr/bin/env python3
"""Fails when a file under src/ includes a room it may not use, when a room is missing from the
table below, when a room's CMakeLists.txt does not open with the line that says what the room is
for, or when the room map in README.md says otherwise than the table.

    check_rooms.py [source tree]        # the tree this file lives in unless given

A room is a folder of src/ with a CMakeLists.txt; a file of a room uses another room by an
include of "room/file.h". The table is the rule: the domain rooms know no widget, no room knows
the program's own room app, and the windows do not reach into one another.
"""

import pathlib
import re
import sys

# The rooms each room may include, besides itself.
ALLOWED = {
    "format": set(),
    "tariff": set(),
    "book": set(),
    "countries": {"tariff"},
    "store": {"book", "format"},
    "account": {"store", "format"},
    "call": {"format", "tariff", "countries", "book", "store", "account"},
    "res": set(),
    "ui": set(),
    "widgets": {"ui", "res", "account", "book", "store", "format"},
    "info": {"ui", "res", "format"},
    "overview": {"account", "store", "format", "ui", "widgets", "res"},
    "planner": {"tariff", "countries", "format", "account", "ui", "widgets", "res"},
    "app": {"format", "tariff", "book", "countries", "store", "account", "call", "res", "ui",
            "widgets", "info", "overview", "planner"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
MAP_ROW = re.compile(r"^\|\s*`([a-z]+)`\s*\|[^|]*\|([^|]*)\|\s*$")


def rooms_of(source):
    return sorted(p.parent.name for p in (source / "src").glob("*/CMakeLists.txt"))


def include_problems(source, rooms):
    known = set(rooms) | set(ALLOWED)
    problems = []
    for room in rooms:
        allowed = ALLOWED.get(room, set())
        for path in sorted((source / "src" / room).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"{path.relative_to(source)}:{number}"
                if ".." in pathlib.PurePosixPath(target).parts:
                    problems.append(f'{where}: "{target}" climbs out of its folder; '
                                    f'include it as "room/file.h"')
                    continue
                first = target.split("/", 1)[0]
                if "/" in target and first in known and first != room and first not in allowed:
                    problems.append(f'{where}: the room {room} may not use {first} ("{target}")')
    return problems


def purpose_problems(source, rooms):
    problems = []
    for room in rooms:
        lists = source / "src" / room / "CMakeLists.txt"
        lines = lists.read_text(encoding="utf-8").splitlines()
        first = lines[0] if lines else ""
        if not re.match(r"^# \S", first):
            problems.append(f"{lists.relative_to(source)}:1: the first line is not a comment "
                            f"saying what the room {room} is for")
    return problems


def map_problems(source):
    readme = source / "README.md"
    if not readme.is_file():
        return []
    seen = {}
    for line in readme.read_text(encoding="utf-8").splitlines():
        match = MAP_ROW.match(line)
        if match and match.group(1) in ALLOWED:
            uses = set(re.findall(r"`([a-z]+)`", match.group(2)))
            if "every room" in match.group(2):
                uses = set(ALLOWED) - {match.group(1)}
            seen[match.group(1)] = uses
    problems = []
    for room, allowed in ALLOWED.items():
        if room not in seen:
            problems.append(f"README.md: the room map has no row for {room}")
        elif seen[room] != allowed:
            problems.append(f"README.md: the room map lets {room} use "
                            f"{', '.join(sorted(seen[room])) or 'nothing'}, the table "
                            f"{', '.join(sorted(allowed)) or 'nothing'}")
    return problems


def problems_of(source):
    rooms = rooms_of(source)
    problems = [f"src/{room}: a room the table of {pathlib.Path(__file__).name} does not know; "
                f"add it with the rooms it may use" for room in rooms if room not in ALLOWED]
    return problems + include_problems(source, rooms) + purpose_problems(source, rooms) + \
        map_problems(source)


def main(argv):
    source = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).parents[2])
    if not (source / "src").is_dir():
        print(f"FAIL: no src/ in {source}", file=sys.stderr)
        return 2
    problems = problems_of(source.resolve())
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{len(rooms_of(source))} rooms, every include as the table allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
