#!/usr/bin/env python3
"""check-lean-build on copies of start.exe: one at its limit passes, one a
byte over fails naming both sizes, and each prints where the bytes go and
the stand-ins the map links.
  check_lean_build_test.py START.EXE START.MAP
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-lean-build")
with open(os.path.join(HERE, "start-size-limit.txt"), encoding="ascii") as f:
    LIMIT = int(f.read())
# The stand-ins line of the map's program, as the check prints it.
STAND_INS = re.compile(r"^  the lean runtime's stand-ins linked:\n"
                       r"    start: (none|\S.*)$", re.MULTILINE)


class CheckLeanBuildTest(unittest.TestCase):
    program = map_path = None

    def run_on_copy(self, size):
        """check-lean-build on start.exe grown to size bytes (zeros after
        its sections, which the loader never reads)."""
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "start.exe")
            shutil.copyfile(self.program, copy)
            grow = size - os.path.getsize(copy)
            self.assertGreaterEqual(grow, 0, "start.exe is over its limit")
            with open(copy, "ab") as grown:
                grown.write(b"\0" * grow)
            return subprocess.run([sys.executable, CHECK, copy, self.map_path],
                                  capture_output=True, text=True)

    def test_at_the_limit_passes(self):
        result = self.run_on_copy(LIMIT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"start.exe: {LIMIT} bytes\n", result.stdout)
        self.assertRegex(result.stdout, STAND_INS)

    def test_a_byte_over_fails(self):
        result = self.run_on_copy(LIMIT + 1)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(f"start.exe is {LIMIT + 1} bytes, more than {LIMIT}",
                      result.stderr)
        self.assertRegex(result.stdout, STAND_INS)


if __name__ == "__main__":
    CheckLeanBuildTest.program, CheckLeanBuildTest.map_path = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1])
