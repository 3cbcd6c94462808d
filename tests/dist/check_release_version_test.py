#!/usr/bin/env python3
"""Tests of tools/check-release-version on small trees of its own."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "check-release-version")

CHANGELOG_2_1 = """# Changelog

## [Unreleased]

## [2.1.0] - 2027-01-10

- The second release.

## [2.0.0] - 2026-12-19

- The first release.
"""

# (name, tag, project version, changelog, what stderr must hold; None when
# the check passes).
CASES = [
    ("all agree", "v2.1.0", "2.1.0", CHANGELOG_2_1, None),
    ("tag behind", "v2.0.0", "2.1.0", CHANGELOG_2_1,
     "the tag v2.0.0 is version 2.0.0, but CMakeLists.txt has version 2.1.0"),
    ("no v", "2.1.0", "2.1.0", CHANGELOG_2_1, "does not start with v"),
    ("changelog behind", "v2.2.0", "2.2.0", CHANGELOG_2_1,
     "CHANGELOG.md's newest heading is version 2.1.0, but CMakeLists.txt "
     "and the tag v2.2.0 have version 2.2.0"),
    ("empty notes", "v2.1.0", "2.1.0",
     CHANGELOG_2_1.replace("- The second release.\n", ""),
     "CHANGELOG.md's ## [2.1.0] has no lines under it"),
    ("no heading", "v2.1.0", "2.1.0", "# Changelog\n\n## [Unreleased]\n",
     "CHANGELOG.md has no version heading"),
    # More headings than a pipe's buffer holds (about 4 KB of versions), so
    # that a search cut short by its reader would die of SIGPIPE.
    ("a long history", "v2.1.0", "2.1.0", CHANGELOG_2_1 + "".join(
        f"\n## [1.{minor}.0] - 2020-01-01\n\n- An old release.\n"
        for minor in range(2000, 0, -1)), None),
]


class CheckReleaseVersionTest(unittest.TestCase):
    def run_check(self, tag, version, changelog):
        tree = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tree)
        os.mkdir(os.path.join(tree, "tools"))
        shutil.copy(SCRIPT, os.path.join(tree, "tools"))
        with open(os.path.join(tree, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(f"project(OrlavinStart VERSION {version} LANGUAGES CXX)\n")
        with open(os.path.join(tree, "CHANGELOG.md"), "w", encoding="utf-8") as f:
            f.write(changelog)
        notes = os.path.join(tree, "notes.md")
        result = subprocess.run(
            [os.path.join(tree, "tools", "check-release-version"), tag, notes],
            capture_output=True, text=True,
            env={"PATH": os.environ["PATH"]}, check=False)
        return result, notes

    def test_cases(self):
        for name, tag, version, changelog, expected in CASES:
            with self.subTest(name):
                result, notes = self.run_check(tag, version, changelog)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    with open(notes, encoding="utf-8") as f:
                        self.assertEqual(f.read().strip(), "- The second release.")
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stderr)
                    self.assertIn("nothing was built", result.stderr)
                    self.assertFalse(os.path.exists(notes))

    def test_this_tree_agrees_with_its_own_tag(self):
        with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
            version = next(line.split("VERSION ")[1].split()[0]
                           for line in f if line.startswith("project("))
        result = subprocess.run([SCRIPT, f"v{version}"], capture_output=True,
                                text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
