#!/usr/bin/env python3
"""The format check: names a badly formatted file, passes a formatted one, and --fix mends it.

    format_test.py SOURCE_DIR [--tree]

With --tree, checks the source tree itself instead.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
TREE = "--tree" in sys.argv
if TREE:
    sys.argv.remove("--tree")
CHECK = os.path.join(SOURCE_DIR, "scripts", "check-format")

FORMATTED = "int Add(int a, int b) {\n    return a + b;\n}\n"
BADLY = "int Add(int a,int b){ return a+b; }\n"


def run(*args):
    return subprocess.run([sys.executable, CHECK, *args], capture_output=True, text=True)


@unittest.skipIf(TREE, "the tree alone")
class FormatCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="tessarel-format-")
        self.root = self.dir.name
        shutil.copy(os.path.join(SOURCE_DIR, ".clang-format"), self.root)
        os.makedirs(os.path.join(self.root, "src", "core"))

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.root, rel), "w") as f:
            f.write(text)

    def test_each_file_is_judged_alone(self):
        rows = [
            ("formatted", FORMATTED, 0, ""),
            ("badly formatted", BADLY, 1, "src/core/add.cpp: not formatted"),
            ("a C file", BADLY, 1, "src/core/add.c: not formatted"),
        ]
        for name, text, code, expected in rows:
            with self.subTest(name):
                for f in os.listdir(os.path.join(self.root, "src", "core")):
                    os.remove(os.path.join(self.root, "src", "core", f))
                rel = "src/core/add.c" if name == "a C file" else "src/core/add.cpp"
                self.write(rel, text)
                r = run(self.root)
                self.assertEqual(r.returncode, code, r.stdout + r.stderr)
                self.assertIn(expected, r.stdout)

    def test_fix_formats_in_place_and_the_check_then_passes(self):
        self.write("src/core/add.cpp", BADLY)
        self.assertEqual(run("--fix", self.root).returncode, 0)
        with open(os.path.join(self.root, "src", "core", "add.cpp")) as f:
            self.assertEqual(f.read(), FORMATTED)
        self.assertEqual(run(self.root).returncode, 0)


@unittest.skipUnless(TREE, "a small tree of its own")
class Tree(unittest.TestCase):
    def test_the_tree_is_formatted(self):
        r = run(SOURCE_DIR)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
