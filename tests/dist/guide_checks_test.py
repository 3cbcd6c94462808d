#!/usr/bin/env python3
"""Tests of guide_checks on small guides: each fault it must see, and the
lines it must let pass."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guide_checks  # noqa: E402

ADDRESS = guide_checks.kept.download_page_address("h.example")
NOTICE = ['Сначала необходимо установить среду "Orlavin 2000"',
          f"из сети Internet по адресу  {ADDRESS}"]
KEY = guide_checks.ASSOCIATION_KEY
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

    def test_the_notice_broken_before_its_address_passes(self):
        wrapped = GOOD.replace("адресу  http", "адресу\n        http")
        self.assertNotEqual(wrapped, GOOD)
        self.assertEqual(self.faults(wrapped), [])

    def test_each_fault_is_seen(self):
        cases = [
            # (name, line replaced, its replacement, words of the fault)
            ("the notice broken elsewhere", "по адресу  http",
             "по\n        адресу  http", "does not quote the notice"),
            ("unknown command", "      make dist SIGN_CERT=author.p12",
             "      certutils -hashfile start.exe SHA256", "certutils"),
            ("no such make target", "  make sign signs",
             "  make signs signs", "make signs: no such target"),
            ("another key", f'"{KEY}"', '"HKLM\\SOFTWARE\\Classes" ',
             "not reg query"),
            ("start without its title", 'start "" /wait', "start /wait",
             'start needs ""'),
            ("start without /wait", 'start "" /wait', 'start ""',
             'start needs "" /wait'),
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
            ADDRESS, "@DOWNLOAD_PAGE_ADDRESS@") + "\n"
        program = (b"MZ\x00other\x00" + "\r".join(NOTICE).encode("cp1251")
                   + b"\x00" + ADDRESS.encode("ascii") + b"\x00")
        self.assertEqual(guide_checks.program_notice(program, text), NOTICE)
        self.assertIsNone(guide_checks.program_notice(b"MZ\x00no notice\x00",
                                                      text))
        # A letter of the text that start.exe does not hold.
        self.assertIsNone(guide_checks.program_notice(
            program, text.replace("Сначала", "Сначала ё")))


# A small outcomes table, as docs/behaviour.md holds it, and a guide that
# gives each of its cases.
OUTCOMES = """# Behaviour

## Outcomes

| case | on screen | exit code | debugger line |
|---|---|---|---|
| the key is missing | the notice | 2 | `KEY is missing (error 2: <text>); shown` |
| a value not text | the box | 1 | `Exception E in module start.exe at <address>. Bad.` |
| it starts | the environment | 0 | `started <command line>` |

## Settings

| a | b | 3 | `no outcome` |
"""
OUTCOME_GUIDE = "\n".join([
    "  No key. On screen: the notice; exit code: 2.",
    f"      start.exe: {KEY} is",
    "        missing (error 2: File not found.); shown",
    "  Не текст. На экране: окно «Application Error»; код",
    "  возврата: 1.",
    "      start.exe: Exception E in module start.exe at 0000135E. Bad.",
    "  It starts. On screen: the environment; exit code: 0.",
    '      start.exe: started "C:\\env.exe" "D:\\main.prj"',
    "        /NoTitle ...",
    "      start.exe: started \"C:\\env.exe\" with no statement before it",
])


class OutcomeFaultsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(self.folder.name, "docs"))
        with open(os.path.join(self.folder.name, "docs", "behaviour.md"), "w",
                  encoding="utf-8") as table:
            table.write(OUTCOMES)
        self.table = guide_checks.outcome_table(self.folder.name, KEY)

    def tearDown(self):
        self.folder.cleanup()

    def faults(self, text):
        return guide_checks.outcome_faults({"guide": text}, self.table)

    def test_the_table_is_its_own_section(self):
        self.assertEqual([row[:3] for row in self.table],
                         [("the key is missing", "the notice", 2),
                          ("a value not text", "the box", 1),
                          ("it starts", "the environment", 0)])

    def test_a_guide_that_gives_each_case_passes(self):
        self.assertEqual(self.faults(OUTCOME_GUIDE), [])

    def test_each_fault_is_seen(self):
        cases = [
            # (name, text replaced, its replacement, words of the fault)
            ("another exit code", "the notice; exit code: 2",
             "the notice; exit code: 1",
             "'On screen: the notice; exit code: 1.' before"),
            ("another window", "the notice; exit code: 2",
             "nothing; exit code: 2", "gives the notice, exit code 2"),
            ("another window in Russian", "окно «Application Error»",
             "ничего", "gives the box, exit code 1"),
            ("another code in Russian", "возврата: 1.", "возврата: 2.",
             "gives the box, exit code 1"),
            ("a case left out", "It starts. On screen: the environment; "
             "exit code: 0.", "It starts.",
             "gives no outcome for the case 'it starts'"),
            ("a line of no case", "missing (error 2", "gone (error 2",
             "is no debugger line of the outcomes table"),
            ("a statement with no line", "  It starts. On screen",
             "  On screen: nothing; exit code: 2.\n  It starts. On screen",
             "'On screen: nothing; exit code: 2.' before no debugger line"),
            ("a statement at the end", "with no statement before it",
             "with no statement before it\n  On screen: nothing; exit code: "
             "2.", "before no debugger line"),
        ]
        for name, text, replacement, words in cases:
            with self.subTest(name):
                self.assertIn(text, OUTCOME_GUIDE)
                found = "\n".join(self.faults(
                    OUTCOME_GUIDE.replace(text, replacement)))
                self.assertIn(words, found)

    def test_no_table_is_told(self):
        with open(os.path.join(self.folder.name, "docs", "behaviour.md"), "w",
                  encoding="utf-8") as table:
            table.write("# Behaviour\n\nNo outcomes here.\n")
        with self.assertRaisesRegex(ValueError, "no section ## Outcomes"):
            guide_checks.outcome_table(self.folder.name, KEY)


# Two guides whose parts match: a quick start with the layout, a part with
# a topic, a command and a debugger line.
RU = """Памятка
=======

Коротко
-------

1. Положите start.exe рядом с папкой main:

      Курс\\
          start.exe
          main\\
              main.prj

Администратору
--------------

Сценарии
  Файл .cmd:

      echo %errorlevel%

  Сбой. На экране: окно; код возврата: 1.
      start.exe: Exception EOutOfMemory in module start.exe at <адрес>.
        Out of memory
"""
EN = """Guide
=====

Quick start
-----------

1. Put start.exe beside the folder main:

      Course\\
          start.exe
          main\\
              main.prj

For administrators
------------------

Scripts
  A .cmd file:

      echo %errorlevel%

  A fault. On screen: the box; exit code: 1.
      start.exe: Exception EOutOfMemory in module start.exe at <address>.
        Out of memory
"""


class PartsTest(unittest.TestCase):
    def faults(self, ru, en):
        guides = {"PROCHTI.txt": ru, "README.txt": en}
        return (guide_checks.section_faults(guides)
                + guide_checks.crash_address_faults(guides)
                + guide_checks.quick_start_faults(guides))

    def test_matching_guides_pass(self):
        self.assertEqual(self.faults(RU, EN), [])

    def test_each_fault_is_seen(self):
        cases = [
            # (name, the Russian guide, the English one, words of the fault)
            ("a part missing", RU, EN.split("For administrators")[0],
             "PROCHTI.txt has 2 parts, README.txt 1"),
            ("a topic missing", RU.replace("Сценарии\n  Файл", "  Файл"), EN,
             "0 topics against 1"),
            ("a command missing", RU, EN.replace("      echo %errorlevel%\n",
                                                 ""),
             "1 commands against 0"),
            ("a debugger line missing", RU.replace(
                "      start.exe: Exception", "  start.exe: Exception"), EN,
             "0 quoted debugger lines against 1"),
            ("a file named in one part only", RU.replace(
                "Файл .cmd:", "Файл .cmd и LICENSE.txt:"), EN,
             "only PROCHTI.txt's names ['LICENSE.txt']"),
            ("a crash address by hand", RU, EN.replace("<address>", "00001377"),
             "README.txt: the crash address 00001377 is written by hand"),
            ("the layout after line 30", RU, EN.replace(
                "Quick start\n", "\n" * 25 + "Quick start\n"),
             "README.txt: its first 30 lines give no course folder"),
            ("main.prj not under main", RU.replace("              main.prj",
                                                   "          main.prj"), EN,
             "PROCHTI.txt: its first 30 lines give no course folder"),
        ]
        for name, ru, en, words in cases:
            with self.subTest(name):
                self.assertNotEqual((ru, en), (RU, EN))
                self.assertIn(words, "\n".join(self.faults(ru, en)))


kept = guide_checks.kept
SWITCHES = kept.LAUNCH_SWITCHES.split()
LONG_KEY = KEY.replace("HKLM\\", "HKEY_LOCAL_MACHINE\\", 1)
# A guide that quotes each kept fact, in each form a guide may take.
KEPT_GUIDE = "\n".join([
    f"  start.exe reads {LONG_KEY},",
    f'      reg query "{KEY}" /ve',
    f'      <command> "<course folder>\\{kept.PROJECT_FILE_NAME}" '
    + " ".join(SWITCHES[:-1]),
    f"        {SWITCHES[-1]}",
    f'      start.exe: started "C:\\env.exe" "D:\\P 7\\{kept.PROJECT_FILE_NAME}"',
    f"        {SWITCHES[0]} ...",
    f'  the project "{kept.PROJECT_FILE_NAME.rsplit(chr(92), 1)[-1]}":',
    f"  The notice names {kept.download_page_address('h.example')}.",
    f"  It is always {kept.download_page_address('<host>')}.",
    "  A time stamp from http://ts.example/stamp is not the page.",
])


class KeptFactFaultsTest(unittest.TestCase):
    def faults(self, text):
        return guide_checks.kept_fact_faults({"guide": text}, "h.example")

    def test_a_guide_that_quotes_them_passes(self):
        self.assertEqual(self.faults(KEPT_GUIDE), [])

    def test_each_fault_is_seen(self):
        listed = " ".join(SWITCHES[:-1])
        cases = [
            # (name, text replaced, its replacement, words of the fault)
            ("another root", LONG_KEY, LONG_KEY.replace("_LOCAL_MACHINE",
                                                        "_CURRENT_USER"),
             "names the key HKEY_CURRENT_USER"),
            ("another key", f'"{KEY}"', f'"{KEY}\\x"', "names the key"),
            ("a switch left out", f"        {SWITCHES[-1]}", "",
             f"are not {kept.LAUNCH_SWITCHES}"),
            ("a switch added", f"        {SWITCHES[-1]}",
             f"        {SWITCHES[-1]} /NoHelp", "are not"),
            ("switches in another order", listed,
             " ".join(reversed(SWITCHES[:-1])), "are not"),
            ("a cut list not their start", f"{SWITCHES[0]} ...",
             f"{SWITCHES[-1]} ...", "are not"),
            ("another project", f"\\{kept.PROJECT_FILE_NAME}\" ",
             "\\course.prj\" ", "the project"),
            ("another address", kept.download_page_address("h.example"),
             "http://h.example/", "the address http://h.example/ is not"),
            ("another address of the placeholder",
             kept.download_page_address("<host>"), "http://<host>/view/",
             "the address http://<host>/view/ is not"),
        ]
        for name, text, replacement, words in cases:
            with self.subTest(name):
                self.assertIn(text, KEPT_GUIDE)
                found = "\n".join(self.faults(
                    KEPT_GUIDE.replace(text, replacement, 1)))
                self.assertIn(words, found)

    def test_the_exit_codes_are_the_kept_ones(self):
        ended, fatal, not_started = (int(kept.EXIT_CODE_ENVIRONMENT_ENDED),
                                     int(kept.EXIT_CODE_FATAL_ERROR),
                                     int(kept.EXIT_CODE_NOT_STARTED))
        table = [("starts", "the environment", ended, None),
                 ("box", "the box", fatal, None),
                 ("missing", "the notice", not_started, None),
                 ("failed start", "nothing", not_started, None)]
        self.assertEqual(guide_checks.exit_code_faults(table), [])
        for at, (case, screen, code, line) in enumerate(table):
            with self.subTest(case):
                wrong = table[:at] + [(case, screen, code + 7, line)] + \
                    table[at + 1:]
                self.assertEqual(
                    guide_checks.exit_code_faults(wrong),
                    [f"docs/behaviour.md: {case!r}: exit code {code + 7}, "
                     f"kept is {code} for {screen}"])


if __name__ == "__main__":
    unittest.main()
