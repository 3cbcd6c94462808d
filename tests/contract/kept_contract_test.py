#!/usr/bin/env python3
"""Tests of the readers of the tests' kept facts: Python's and the shell's
read kept_contract.txt alike, each refuses a file with a fact missing or
unknown, and the C++ header and the batch file made from it spell every
fact as it is."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import kept_contract as kept  # noqa: E402

with open(kept.SOURCE, encoding="utf-8") as f:
    TEXT = f.read()
# The names the shell sets: every fact and form, in small letters.
SHELL_NAMES = sorted(kept.read())


def shell_read(text):
    """What the shell's reader makes of text: (status, {name: value}, stderr)."""
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(HERE, "kept-contract.bash"), folder)
        with open(os.path.join(folder, "kept_contract.txt"), "w",
                  encoding="utf-8") as f:
            f.write(text)
        names = " ".join(f"kept_{name.lower()}" for name in SHELL_NAMES)
        script = (f'source "{folder}/kept-contract.bash" || exit 1\n'
                  f'for name in {names}; do printf "%s=%s\\0" "$name" '
                  '"${!name}"; done\n')
        done = subprocess.run(["bash", "-c", script], capture_output=True,
                              text=True)
    values = dict(pair.split("=", 1)
                  for pair in done.stdout.split("\0") if pair)
    return done.returncode, values, done.stderr


def c_literal(text):
    """The characters of the inside of a C string literal."""
    return re.sub(r"\\(.)", r"\1", text)


class ReadersTest(unittest.TestCase):
    def test_python_and_the_shell_read_alike(self):
        status, values, error = shell_read(TEXT)
        self.assertEqual(status, 0, error)
        self.assertEqual(values, {f"kept_{name.lower()}": value
                                  for name, value in kept.read().items()})

    def test_the_forms_made_of_the_facts(self):
        names = kept.derived({
            **kept.parse(TEXT),
            "OpenCommandKey": "SOFTWARE\\Classes\\T\\Shell\\open\\command\\"})
        self.assertEqual(names["FILE_TYPE_KEY"], "SOFTWARE\\Classes\\T")
        self.assertEqual(names["OPEN_COMMAND_KEY_NAME"],
                         kept.OPEN_COMMAND_ROOT
                         + "\\SOFTWARE\\Classes\\T\\Shell\\open\\command")
        self.assertEqual(kept.download_page_address("h.ru:8080"),
                         kept.DOWNLOAD_PAGE_ADDRESS.replace("<host>",
                                                            "h.ru:8080"))

    def test_a_faulty_file_is_refused_by_both(self):
        first = next(line for line in TEXT.splitlines()
                     if line.startswith("LaunchSwitches "))
        cases = [
            # (name, the file, words of Python's refusal, of the shell's)
            ("a fact missing", TEXT.replace(first + "\n", ""),
             "lacks LaunchSwitches", "lacks launch_switches"),
            ("an unknown fact", TEXT + "LaunchSwitch /run\n",
             "LaunchSwitch: no such fact", "LaunchSwitch: no such fact"),
        ]
        for name, text, python_words, shell_words in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(kept.ContractError, python_words):
                    kept.parse(text)
                status, _, error = shell_read(text)
                self.assertNotEqual(status, 0)
                self.assertIn(shell_words, error)

    def test_python_refuses_a_fact_twice_or_out_of_form(self):
        key = next(line for line in TEXT.splitlines()
                   if line.startswith("OpenCommandKey "))
        cases = [
            ("twice", TEXT + key + "\n", "OpenCommandKey given twice"),
            ("no closing backslash", TEXT.replace(key, key.rstrip("\\")),
             "OpenCommandKey: .* is not of its form"),
            ("another root", re.sub(r"(?m)^(OpenCommandRoot\s+)\S+",
                                    r"\1HKEY_LOCAL_MACHINE", TEXT),
             "OpenCommandRoot: .* is not of its form"),
            ("a right not in hex", re.sub(r"(?m)^(KeyExistenceRights\s+)\S+",
                                          r"\g<1>131081", TEXT),
             "KeyExistenceRights"),
            ("no <host> in the address", TEXT.replace("<host>", "h.ru"),
             "DownloadPageAddress"),
            ("a pattern that does not compile",
             re.sub(r"(?m)^(ReservedHostPattern\s+).*", r"\1(example", TEXT),
             "ReservedHostPattern: missing \\)"),
        ]
        for name, text, words in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(kept.ContractError, words):
                    kept.parse(text)


class MadeFormsTest(unittest.TestCase):
    def test_the_header_spells_every_text_and_number(self):
        header = kept.header(kept.read())
        macros = dict(re.findall(r'^#define KEPT_(\w+) "((?:[^"\\]|\\.)*)"$',
                                 header, re.MULTILINE))
        for name in kept.TEXT_NAMES:
            with self.subTest(name):
                value = getattr(kept, name)
                self.assertEqual(c_literal(macros[name]), value)
                self.assertTrue(re.fullmatch(
                    c_literal(macros[name + "_PATTERN"]), value))
        self.assertIn(f"KeptExitCodeNotStarted = {kept.EXIT_CODE_NOT_STARTED};",
                      header)
        self.assertIn("KeptKeyReadingRights[] = {"
                      + ", ".join(kept.KEY_READING_RIGHTS.split()) + "};",
                      header)

    def test_the_batch_file_sets_each_text(self):
        made = kept.cmd(kept.read())
        self.assertTrue(made.endswith("\r\n"))
        self.assertNotIn("\n", made.replace("\r\n", ""))
        sets = dict(re.findall(r'^@set "kept_(\w+)=(.*)"\r$', made,
                               re.MULTILINE))
        self.assertEqual(sets["file_type_key_name"], kept.FILE_TYPE_KEY_NAME)
        self.assertEqual(sets["launch_switches"], kept.LAUNCH_SWITCHES)
        names = dict(kept.read(), PROJECT_FILE_NAME="main\\100%.prj")
        with self.assertRaisesRegex(kept.ContractError, "what cmd expands"):
            kept.cmd(names)


if __name__ == "__main__":
    unittest.main()
