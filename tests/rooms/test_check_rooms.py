#!/usr/bin/env python3
"""The room check on small trees of its own: each tree holds one slip the check must name, next
to includes it must let pass."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_rooms  # noqa: E402


class Tree:
    def __init__(self, base):
        self.root = pathlib.Path(base)
        (self.root / "src").mkdir()

    def room(self, name, first_line="# What the room is for."):
        folder = self.root / "src" / name
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "CMakeLists.txt").write_text(f"{first_line}\nadd_library({name} STATIC)\n")
        return self

    def file(self, path, text):
        target = self.root / "src" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        return self

    def problems(self):
        return check_rooms.problems_of(self.root)


class CheckRoomsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tree = Tree(self.dir.name)
        for room in ("tariff", "countries", "store", "ui", "widgets", "app"):
            self.tree.room(room)

    def tearDown(self):
        self.dir.cleanup()

    def test_allowed_includes_pass(self):
        self.tree.file("countries/table.cpp",
                       '#include "countries/table.h"\n#include "tariff/calendar.h"\n'
                       '#include <QString>\n#include <sys/stat.h>\n// #include "ui/panel.h"\n')
        self.tree.file("app/main.cpp", '#include "widgets/chart.h"\n#include "store/archive.h"\n')
        self.assertEqual(self.tree.problems(), [])

    def test_each_slip_is_named_with_its_line(self):
        cases = [
            # a domain room reaching a widget room, behind other includes
            ("tariff/meter.cpp", '#include "tariff/meter.h"\n\n#include "ui/panel.h"\n',
             "src/tariff/meter.cpp:3: the room tariff may not use ui"),
            # an allowed edge taken backwards
            ("tariff/calendar.h", '#include "countries/table.h"\n',
             "src/tariff/calendar.h:1: the room tariff may not use countries"),
            # nobody uses the program's own room, in angle brackets and with blanks after '#'
            ("widgets/chart.cpp", '#  include <app/clock.h>\n',
             "src/widgets/chart.cpp:1: the room widgets may not use app"),
            # deeper in the room's folder
            ("store/detail/x.cpp", '#include "widgets/chart.h"\n',
             "src/store/detail/x.cpp:1: the room store may not use widgets"),
            ("countries/table.cpp", '#include "../ui/panel.h"\n',
             'src/countries/table.cpp:1: "../ui/panel.h" climbs out of its folder'),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                with tempfile.TemporaryDirectory() as base:
                    tree = Tree(base)
                    for room in ("tariff", "countries", "store", "ui", "widgets", "app"):
                        tree.room(room)
                    tree.file(path, text)
                    problems = tree.problems()
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(expected), problems[0])

    def test_room_not_in_the_table(self):
        self.tree.room("newroom")
        problems = self.tree.problems()
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("src/newroom", problems[0])

    def test_room_without_its_purpose_line(self):
        self.tree.room("ui", first_line="qt_add_library(ui STATIC)")
        problems = self.tree.problems()
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("src/ui/CMakeLists.txt:1", problems[0])

    def test_room_map_that_says_otherwise(self):
        rows = ["| room | holds | may use |", "|---|---|---|"]
        for room, allowed in check_rooms.ALLOWED.items():
            uses = ", ".join(f"`{a}`" for a in sorted(allowed)) or "nothing"
            if room == "store":
                uses += ", `call`"
            rows.append(f"| `{room}` | what it holds | {uses} |")
        (self.tree.root / "README.md").write_text("\n".join(rows) + "\n")
        problems = self.tree.problems()
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("lets store use book, call, format", problems[0])


if __name__ == "__main__":
    unittest.main()
