#!/usr/bin/env python3
"""check-lean-build on copies of start.exe: one at its limit passes, one a
byte over fails naming both sizes, and each prints where the bytes go and
the stand-ins the map links. Then on doctored copies: a section renamed to
carry unwind tables at the most allowed and a byte more, or renamed .data,
and maps that place a static constructor or a forbidden library in the
image; each fault is named.
  check_lean_build_test.py START.EXE START.MAP
"""
import os
import re
import shutil
import struct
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


# The section that the doctored copies rename: the checks read no
# relocations.
SPARE_SECTION = b".reloc"
# A map line that places an input section of ours in the image.
MAP_LINE = " {section:<14} 0x00401000 {size:#10x} {place}\n"


def rename_section(image, old, new, size=None):
    """image with its section old renamed new, and its size in memory set
    to size when given."""
    data = bytearray(image)
    (header,) = struct.unpack_from("<I", data, 0x3C)
    sections, = struct.unpack_from("<H", data, header + 6)
    optional_size, = struct.unpack_from("<H", data, header + 20)
    table = header + 24 + optional_size
    for at in range(table, table + 40 * sections, 40):
        if data[at:at + 8].rstrip(b"\0") == old:
            data[at:at + 8] = new.ljust(8, b"\0")
            if size is not None:
                struct.pack_into("<I", data, at + 8, size)
            return bytes(data)
    raise AssertionError(f"start.exe has no {old.decode()} section")


def add_to_map(listing, output, line):
    """listing with line placed first in its output section output."""
    found = re.search(rf"^{re.escape(output)}\s+0x[0-9a-f]+\s+0x[0-9a-f]+\n",
                      listing, re.MULTILINE)
    if found is None:
        raise AssertionError(f"the map has no {output} output section")
    return listing[:found.end()] + line + listing[found.end():]


class CheckLeanBuildTest(unittest.TestCase):
    program = map_path = None

    def run_on(self, image=None, listing=None):
        """check-lean-build on start.exe and its map, or on the image and
        map text given in their place."""
        with tempfile.TemporaryDirectory() as scratch:
            program, map_path = self.program, self.map_path
            if image is not None:
                program = os.path.join(scratch, "start.exe")
                with open(program, "wb") as out:
                    out.write(image)
            if listing is not None:
                map_path = os.path.join(scratch, "start.map")
                with open(map_path, "w", encoding="utf-8") as out:
                    out.write(listing)
            return subprocess.run([sys.executable, CHECK, program, map_path],
                                  capture_output=True, text=True)

    def read_image(self):
        with open(self.program, "rb") as image:
            return image.read()

    def read_map(self):
        with open(self.map_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def test_doctored_images(self):
        # (name, new section name, its size, the fault named or None)
        cases = [
            ("unwind tables at the limit", b".eh_fram", 512, None),
            ("unwind tables a byte over", b".eh_fram", 513,
             "513 bytes of unwind tables (.eh_frame), more than 512"),
            ("a .data section", b".data", None,
             "a .data section (give a variable that starts as zeros "
             "ZEROED_AT_LOAD)"),
        ]
        image = self.read_image()
        for name, section, size, fault in cases:
            with self.subTest(name):
                result = self.run_on(
                    image=rename_section(image, SPARE_SECTION, section, size))
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIn(f".eh_frame: {size} bytes", result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(fault, result.stderr)

    def test_doctored_maps(self):
        # (input section, output section, where from, the fault named)
        ours = "liblauncher_core.a(launch_command.cc.obj)"
        cases = [
            (section, ".text", ours, "a static constructor or destructor, "
             f"which nothing runs: {section} from {ours}")
            for section in (".ctors", ".dtors", ".init_array.00100",
                            ".fini_array")
        ] + [
            (".text", ".text", "/usr/lib/libmingwex.a(lib32_libmingwex_a-"
             "mingw_pformat.o)", "linked in: libmingwex.a(lib32_libmingwex_"
             "a-mingw_pformat.o)"),
            (".text", ".text", "/usr/lib/libstdc++.a(eh_throw.o)",
             "linked in: libstdc++.a(eh_throw.o)"),
        ]
        listing = self.read_map()
        for section, output, place, fault in cases:
            with self.subTest(section=section, place=place):
                line = MAP_LINE.format(section=section, size=4, place=place)
                result = self.run_on(listing=add_to_map(listing, output, line))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(fault, result.stderr)
        with self.subTest("the same lines, empty, are not linked in"):
            for section, output, place, _ in cases:
                listing = add_to_map(listing, output, MAP_LINE.format(
                    section=section, size=0, place=place))
            result = self.run_on(listing=listing)
            self.assertEqual(result.returncode, 0, result.stderr)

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
