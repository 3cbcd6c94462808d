#!/usr/bin/env python3
"""Tests of guide_checks on small guides: each fault it must see, and the
lines it must let pass."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guide_checks  # noqa: E402

NOTICE = ['Сначала необходимо установить среду "Orlavin 2000"',
          "из сети Internet по адресу  http://h.example/programs/view/"]
KEY = "HKLM\\SOFTWARE\\Classes\\OrlavinFile\\Shell\\open\\command"
TARGETS = {"dist", "sign"}
SHIPPED = ["start.exe", "PROCHTI.txt", "README.txt", "LICENSE.txt",
           "THIRD-PARTY-NOTICES.txt", "SHA256SUMS"]
# Lines a guide may hold, indented as a guide holds them.
GOOD = "\n".join([
    "      Physics 7\\",
    "          main.prj",
    "        " + NOTICE[0],
    "        " + NOTICE[1],
    "      <command> \"<course folder>\\main\\main.prj\" /NoTitle",
    "      start.exe: the environment did not start (error 2: The system",
    "        cannot find the file specified.): \"C:\\env.exe\"",
    "      make dist SIGN_CERT=author.p12",
    f'      reg query "{KEY}" /ve',
    '      start "" /wait "D:\\Physics 7\\start.exe"',
    "      (Start-Process start.exe -Wait -PassThru).ExitCode",
    "  make sign signs it; see LICENSE.txt and password.txt.",
])


class GuideChecksTest(unittest.TestCase):
    def faults(self, text):
        guides = {"guide": text}
        return (guide_checks.notice_faults(guides, NOTICE)
                + guide_checks.shipped_name_faults(guides, SHIPPED)
                + guide_checks.command_faults(guides, NOTICE, TARGETS, KEY))

    def test_a_good_guide_passes(self):
        self.assertEqual(self.faults(GOOD), [])

    def test_each_fault_is_seen(self):
        cases = [
            # (name, line replaced, its replacement, words of the fault)
            ("unknown command", "      make dist SIGN_CERT=author.p12",
             "      certutils -hashfile start.exe SHA256", "certutils"),
            ("no such make target", "  make sign signs",
             "  make signs signs", "make signs: no such target"),
            ("another key", f'"{KEY}"', '"HKLM\\SOFTWARE\\Classes" ',
             "not reg query"),
            ("start without its title", 'start "" /wait', "start /wait",
             'start needs ""'),
            ("the notice with one blank", "адресу  http", "адресу http",
             "does not quote the notice"),
            ("a bare LICENSE", "LICENSE.txt and", "LICENSE and",
             "names LICENSE, shipped as LICENSE.txt"),
            ("a file not shipped", "LICENSE.txt and", "ПРОЧТИ.txt and",
             "ПРОЧТИ.txt, which is not in the zip"),
            ("a line under no debugger line", "      start.exe: the",
             "      the", "the is no command"),
        ]
        for name, line, replacement, words in cases:
            with self.subTest(name):
                self.assertIn(line, GOOD)
                found = "\n".join(self.faults(GOOD.replace(line, replacement)))
                self.assertIn(words, found)

    def test_the_notice_from_the_program(self):
        text = NOTICE[0] + "\n" + NOTICE[1].replace(
            "http://h.example/programs/view/", "@DOWNLOAD_PAGE_ADDRESS@") + "\n"
        program = (b"MZ\x00other\x00" + "\r".join(NOTICE).encode("cp1251")
                   + b"\x00http://h.example/programs/view/\x00")
        self.assertEqual(guide_checks.program_notice(program, text), NOTICE)
        self.assertIsNone(guide_checks.program_notice(b"MZ\x00no notice\x00",
                                                      text))
        # A letter of the text that start.exe does not hold.
        self.assertIsNone(guide_checks.program_notice(
            program, text.replace("Сначала", "Сначала ё")))


if __name__ == "__main__":
    unittest.main()
