"""Tests of the link map reader against a map laid out as GNU ld writes it
for a PE image."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import link_map  # noqa: E402

MAP = """\
Archive member included to satisfy reference by file (symbol)

/lib/libkernel32.a(libkernel32s00135.o)
                              libplatform_win.a(registry_win.cc.obj) (x)

Linker script and memory map

                0x00400000                        __image_base__ = 0x400000
LOAD CMakeFiles/start.dir/objects.a

.text           0x00401000     0x45d0
 *(.text)
 .text          0x00401000       0x10 delay_load/libuser32_delay.a(u_s00961.o)
                0x00401000                UnhookWindowsHookEx@4
 .text$_Z11ReportErrorPKcS0_
                0x00401a60       0x2c libplatform_win.a(error_report_win.cc.obj)
                0x00401a60                ReportError(char const*, char const*)
 .text          0x00401a8c        0x0 CMakeFiles/start.dir/objects.a(c.obj)
 .text          0x00401a8c       0x78 /usr/lib/gcc/libgcc.a(_chkstk_ms.o)
                0x00401a8c                ___chkstk_ms
 *fill*         0x00401b04        0xc

.eh_frame       0x00408000      0x168
 .eh_frame      0x00408000      0x168 /lib/libmingwex.a(lib32_libmingwex_a-delayimp.o)

.rsrc           0x0047b000      0xaa0
 *(.rsrc)
 .rsrc          0x0047b000      0xaa0 CMakeFiles/start.dir/objects.a(start.rc.res)
OUTPUT(start.exe pei-i386)
"""


class ParseTest(unittest.TestCase):
    def setUp(self):
        self.found = link_map.parse(MAP)

    def test_reads_each_contribution_on_one_line_or_two(self):
        self.assertEqual(
            [(c.output, c.section, c.address, c.size, c.origin)
             for c in self.found],
            [(".text", ".text", 0x401000, 0x10, "libuser32_delay.a(u_s00961.o)"),
             (".text", ".text$_Z11ReportErrorPKcS0_", 0x401a60, 0x2c,
              "libplatform_win.a(error_report_win.cc.obj)"),
             (".text", ".text", 0x401a8c, 0, "objects.a(c.obj)"),
             (".text", ".text", 0x401a8c, 0x78, "libgcc.a(_chkstk_ms.o)"),
             (".eh_frame", ".eh_frame", 0x408000, 0x168,
              "libmingwex.a(lib32_libmingwex_a-delayimp.o)"),
             (".rsrc", ".rsrc", 0x47b000, 0xaa0, "objects.a(start.rc.res)")])

    def test_keeps_symbols_with_blanks_in_their_names(self):
        self.assertEqual(self.found[1].symbols,
                         [(0x401a60, "ReportError(char const*, char const*)")])
        self.assertEqual(self.found[3].symbols, [(0x401a8c, "___chkstk_ms")])

    def test_tells_archives_from_objects(self):
        self.assertEqual(self.found[3].archive, "libgcc.a")
        self.assertEqual(self.found[3].member, "_chkstk_ms.o")
        plain = link_map.parse("Linker script and memory map\n.text 0x1 0x2\n"
                               " .text 0x00401000 0x4 start.o\n")
        self.assertEqual((plain[0].archive, plain[0].origin), ("", "start.o"))

    def test_refuses_a_text_without_a_memory_map(self):
        with self.assertRaises(ValueError):
            link_map.parse("Archive member included\n")


if __name__ == "__main__":
    unittest.main()
