#!/usr/bin/env python3
"""The README's rule table against the code (scripts/rule_table.py): the real tree, and small
planted trees whose rows name a missing file or a routine their file does not hold."""
import os
import shutil
import sys
import tempfile
import unittest

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "scripts"))
import rule_table  # noqa: E402

FILES = {
    "engine/widening.h": "bool WidenRootLinks();\nbool IsExceptionServer();\n",
    "engine/widening.cpp": "namespace { int Helper; }\n",
    "apps/wiskcfg/setting_layout.h": "struct Row;\n",
    "apps/wiskcfg/frames.cpp": "void DrawFrame();\n",
    "engine/run_state.h": "struct RunState { static const wchar_t* HistoryPrefix(); };\n",
    "docs/architecture.md": "See `engine/widening.h`.\n",
}


def planted(rows, files=FILES):
    top = tempfile.mkdtemp()
    for path, text in files.items():
        os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(top, path), "w") as f:
            f.write(text)
    with open(os.path.join(top, "README.md"), "w") as f:
        f.write("### Where things live\n\n| rule | where |\n|---|---|\n" + "".join(
            f"| {rule} | {where} |\n" for rule, where in rows) + "\nafter the table `nowhere/x.h`\n")
    return top


class RuleTable(unittest.TestCase):
    def test_the_readme_and_the_architecture_match_the_code(self):
        self.assertEqual(rule_table.check(TOP), [])

    def test_rows_are_held_against_their_files(self):
        cases = [
            # (rule, where, the fault expected or None)
            ("widening (`WidenRootLinks`, `IsExceptionServer`)", "`engine/widening`", None),
            ("widening (`WidenRootLinks`)", "`engine/widen`", "engine/widen does not exist"),
            ("widening (`NarrowRootLinks`)", "`engine/widening`",
             "NarrowRootLinks is in none of engine/widening.h, engine/widening.cpp"),
            ("the prefix `Visited: login@http://`",
             "`RunState::HistoryPrefix`, `engine/run_state.h`", None),
            ("the prefix", "`RunState::FuturePrefix`, `engine/run_state.h`",
             "RunState::FuturePrefix is in none of engine/run_state.h"),
            # A bare unit after a path is looked for in that path's folder.
            ("controls", "`apps/wiskcfg/setting_layout.h`, `frames`", None),
            ("controls", "`apps/wiskcfg/setting_layout.h`, `DrawFrame`",
             "DrawFrame is in none of apps/wiskcfg/setting_layout.h"),
            ("controls", "`apps/wiskcfg/setting_layout.h`, `frames.h`",
             "apps/wiskcfg/frames.h does not exist"),
            # A row that names no file is not looked into.
            ("numbers that cross", "checked by `static_assert` in the adapters", None),
        ]
        for rule, where, expected in cases:
            with self.subTest(rule=rule, where=where):
                top = planted([(rule, where)])
                try:
                    faults = rule_table.check(top)
                finally:
                    shutil.rmtree(top)
                if expected:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(expected, faults[0])
                else:
                    self.assertEqual(faults, [])

    def test_the_architecture_paths_must_exist(self):
        files = dict(FILES, **{"docs/architecture.md": "`engine/widening.h` and `engine/gone.h`"})
        top = planted([("widening", "`engine/widening`")], files)
        try:
            self.assertEqual(rule_table.check(top),
                             ["docs/architecture.md: engine/gone.h does not exist"])
        finally:
            shutil.rmtree(top)

    def test_a_readme_without_the_table_is_an_error_of_its_own(self):
        top = planted([])
        try:
            self.assertEqual(rule_table.main(["", top]), 2)
        finally:
            shutil.rmtree(top)


if __name__ == "__main__":
    unittest.main()
