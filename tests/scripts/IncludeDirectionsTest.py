#!/usr/bin/env python3
"""The include-direction check over small trees laid out as the repository is."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-include-directions.py")

# A tree whose includes make exactly two edges: screens/world -> core and
# screens/world -> protocol/messages (a header generated into the build, named by its folder).
# The rest stays inside a folder or reaches the platform, native code or the system.
TREE = {
    "client/core/Box.h": '#include <vector>\n#include "engine/Debug.h"\n#include "core/Text.h"\n',
    "client/core/Text.h": "",
    "client/screens/world/Main.cpp": '#include "core/Box.h"\n#include "protocol/messages/Messages.h"\n',
    "client/protocol/messages/CodedWire.h": "",
    "client/tables/Rows.h": "",
    "client/tables/Rows.cpp": '#include "Rows.h"\n#include "Libraries/Plugin.h"\n',
    "platform/engine/Debug.h": '#include "engine/Ref.h"\n',
    "platform/engine/Ref.h": "",
    "native/Libraries/Plugin.h": "",
    "native/Libraries/Plugin.cpp": '#include "Libraries/Plugin.h"\n#include "engine/Debug.h"\n#include "Plugin.h"\n',
}
EDGES = ["screens/world -> core", "screens/world -> protocol/messages"]


class IncludeDirectionsTest(unittest.TestCase):
    def setUp(self):
        self.new_tree()

    def new_tree(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        for path, text in TREE.items():
            self.write(path, text)
        self.write("scripts/include-edges.txt", "# today's edges\n" + "".join(edge + "\n" for edge in EDGES))

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def append(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as out:
            out.write(text)

    def check(self, *args):
        run = subprocess.run([sys.executable, SCRIPT, "--root", self.root, *args], capture_output=True, text=True)
        return run.returncode, run.stderr

    def listed(self):
        with open(os.path.join(self.root, "scripts/include-edges.txt"), encoding="utf-8") as text:
            return [line.strip() for line in text if line.strip() and not line.startswith("#")]

    def test_the_tree_as_listed_passes_and_write_lists_exactly_its_edges(self):
        self.assertEqual(self.check(), (0, ""))
        self.write("scripts/include-edges.txt", "")
        self.assertEqual(self.check("--write")[0], 0)
        self.assertEqual(self.listed(), EDGES)

    def test_an_include_up_the_order_fails_by_file_and_line_until_its_rule_is_written(self):
        self.append("client/core/Box.h", '#include "screens/world/Main.h"\n')
        code, said = self.check()
        self.assertEqual(code, 1)
        self.assertIn("client/core/Box.h:4:", said)
        self.assertIn("points up the order", said)
        self.assertIn("core -> screens/world", said)
        # --write only proposes it: the list keeps the tree's other edges, and the check still fails.
        code, said = self.check("--write")
        self.assertEqual(code, 1)
        self.assertEqual(self.listed(), ["core -> screens/world"] + EDGES)
        self.assertIn("client/core/Box.h:4:", said)
        self.assertIn("its line gives no reason", said)
        self.write("scripts/include-edges.txt", "".join(edge + "\n" for edge in EDGES) +
                   "core -> screens/world: the boxes open the main window\n  Box.h: Main.h\n")
        self.assertEqual(self.check(), (0, ""))
        # A second include along the same edge is a decision of its own.
        self.append("client/core/Text.h", '#include "screens/world/Main.h"\n')
        code, said = self.check()
        self.assertEqual(code, 1)
        self.assertIn("client/core/Text.h:1:", said)
        self.assertIn('"  Text.h: Main.h"', said)
        self.assertNotIn("Box.h", said)
        # --write keeps the reason and the listed include, and proposes the new one.
        code, said = self.check("--write")
        self.assertEqual(code, 1)
        self.assertIn("core -> screens/world: the boxes open the main window", self.listed())
        self.assertIn("Box.h: Main.h", self.listed())
        self.assertNotIn("Text.h: Main.h", self.listed())

    def test_what_fails_listed_or_not(self):
        cases = [
            # platform/ and native/ never reach up into client/, whatever the list says.
            ("platform/engine/Ref.h", '#include "tables/Rows.h"\n', "platform/engine/Ref.h:1:", True),
            ("native/Libraries/Plugin.h", '#include "core/Text.h"\n', "native/Libraries/Plugin.h:1:", True),
            # A folder outside the order.
            ("client/extras/Odd.cpp", '#include "core/Text.h"\n', "client/extras has no place", True),
            # A listed edge that no include makes any more, a listed include no longer made, and
            # lines that are neither edges nor includes under one.
            ("scripts/include-edges.txt", "tables -> core\n", '"tables -> core" is listed but', False),
            ("scripts/include-edges.txt", "  Main.cpp: Gone.h\n", '"Main.cpp: Gone.h" is listed under', False),
            ("scripts/include-edges.txt", "tables core\n", "include-edges.txt:4:", False),
            ("scripts/include-edges.txt", "  Main.cpp\n", "include-edges.txt:4:", False),
        ]
        for path, added, named, survives_write in cases:
            with self.subTest(path=path, added=added):
                self.new_tree()
                self.append(path, added)
                code, said = self.check()
                self.assertEqual(code, 1)
                self.assertIn(named, said)
                if survives_write:
                    self.assertEqual(self.check("--write")[0], 1)
                    self.assertEqual(self.listed(), EDGES)


if __name__ == "__main__":
    unittest.main()
