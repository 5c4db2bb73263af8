#!/usr/bin/env python3
"""The include-arrow check (scripts/include_arrows.py) over the real tree and over small planted
trees that carry the real docs/architecture.md: each planted include against an arrow is named,
and the includes the arrows allow pass."""
import os
import shutil
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "scripts"))
import include_arrows  # noqa: E402


class PlantedTree:
    """A temporary tree with the real architecture document and the given files."""

    def __init__(self, files):
        self.top = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.top, "docs"))
        shutil.copy(os.path.join(TOP, "docs", "architecture.md"), os.path.join(self.top, "docs"))
        for path, text in files.items():
            full = os.path.join(self.top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

    def __enter__(self):
        return self.top

    def __exit__(self, *exc):
        shutil.rmtree(self.top)


HEADERS = {
    "engine/cleaner.h": "#pragma once\n",
    "support/wildcard.h": "#pragma once\n",
    "platform/shell.h": "#pragma once\n",
    "platform/win32/handle.h": "#pragma once\n",
    "apps/wiskcfg/control_ids.h": "#pragma once\n",
    "apps/wiskcfg/tree_page_win32.h": "#pragma once\n",
}


class IncludeArrows(unittest.TestCase):
    def test_the_real_tree_keeps_its_arrows(self):
        self.assertEqual(include_arrows.check(TOP), [])
        self.assertEqual(include_arrows.missing(TOP), [])
        self.assertEqual(include_arrows.main(["", TOP]), 0)

    def test_each_include_against_an_arrow_is_named_and_the_allowed_ones_pass(self):
        cases = [
            # (file, its text, the fault expected or None)
            ("settings/planted.cpp", '#include "engine/cleaner.h"\n',
             "settings/planted.cpp:1: includes engine/cleaner.h"),
            ("settings/planted.cpp", '#include <string>\n#include "support/wildcard.h"\n', None),
            ("support/planted.cpp", '#include "platform/shell.h"\n', None),
            ("support/planted.cpp", '\n#include "platform/win32/handle.h"\n',
             "support/planted.cpp:2: includes platform/win32/handle.h"),
            ("platform/planted.h", '#include "win32/handle.h"\n',
             "platform/planted.h:1: includes platform/win32/handle.h"),
            ("platform/win32/planted.cpp", '#include "handle.h"\n#include "platform/shell.h"\n',
             None),
            ("engine/planted.cpp", '#  include "apps/wiskcfg/control_ids.h"\n',
             "engine/planted.cpp:1: includes apps/wiskcfg/control_ids.h"),
            ("tests/win32/planted.cpp", '#include "apps/wiskcfg/control_ids.h"\n', None),
            ("tests/win32/planted.cpp", '#include "apps/wiskcfg/tree_page_win32.h"\n',
             "tests/win32/planted.cpp:1: includes apps/wiskcfg/tree_page_win32.h"),
            ("apps/newapp/planted.cpp", "int x;\n", "apps/newapp/planted.cpp: its folder has no"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                with PlantedTree(dict(HEADERS, **{path: text})) as top:
                    faults = include_arrows.check(top)
                if expected:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertTrue(faults[0].startswith(expected), faults[0])
                else:
                    self.assertEqual(faults, [])

    def test_unreadable_rules_are_an_error_of_their_own(self):
        cases = [
            "no blocks at all\n",
            "```\nengine/  -> support/\nengine/  -> platform/\n```\n",
            "```\nengine/  -> support/, the rest\n```\n",
        ]
        for doc in cases:
            with self.subTest(doc=doc):
                with PlantedTree({}) as top:
                    with open(os.path.join(top, "docs", "architecture.md"), "w") as f:
                        f.write(doc)
                    self.assertEqual(include_arrows.main(["", top]), 2)


if __name__ == "__main__":
    unittest.main()
