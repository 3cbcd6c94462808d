#!/usr/bin/env python3
"""check-dist, as a whole, on doctored copies of a good zip: each copy
carries one fault, its sums made anew so that nothing else is wrong, and
check-dist must fail on it naming that fault.

  check_dist_test.py ZIP START.EXE VERSION SOURCE-DIR
"""

import copy
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

CHECK_DIST = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "check-dist")
ARGUMENTS = sys.argv[1:5]


class Utf8Named(zipfile.ZipInfo):
    """An entry flagged as UTF-8-named, as tools/pack-dist writes each one
    (zipfile flags only non-ASCII names, and clears the flags it is given)."""
    __slots__ = ()

    def _encodeFilenameFlags(self):  # noqa: N802 (zipfile's name)
        return self.filename.encode("utf-8"), self.flag_bits | 0x800


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def doctored_copy(good, folder, name, entry=None, old=b"", new=b"",
                  beside_sum=None):
    """good copied into folder as name, with old replaced by new in entry,
    and both SHA256SUMS made anew; the one beside the zip gives beside_sum
    instead of the zip's sum when that is given."""
    with zipfile.ZipFile(good) as archive:
        entries = [(info, archive.read(info)) for info in archive.infolist()]
    data = dict((info.filename, content) for info, content in entries)
    if entry is not None:
        if old not in data[entry]:
            raise AssertionError(f"{entry} holds no {old!r}")
        changed = data[entry].replace(old, new, 1)
        data["SHA256SUMS"] = data["SHA256SUMS"].replace(
            sha256(data[entry]).encode(), sha256(changed).encode())
        data[entry] = changed
    path = os.path.join(folder, name)
    with zipfile.ZipFile(path, "w") as archive:
        for info, _ in entries:
            entry = copy.copy(info)
            entry.__class__ = Utf8Named
            archive.writestr(entry, data[info.filename])
    with open(path, "rb") as packed:
        zip_sum = sha256(packed.read())
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="utf-8",
              newline="\n") as beside:
        beside.write(f"{beside_sum or zip_sum}  {name}\n")
    return path


def check_dist(zip_path):
    program, version, source = ARGUMENTS[1:]
    return subprocess.run([sys.executable, CHECK_DIST, zip_path, program,
                           version, source], capture_output=True, text=True)


class DoctoredZipTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.good = ARGUMENTS[0]
        self.name = os.path.basename(self.good)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_a_copy_made_anew_unchanged_passes(self):
        run = check_dist(doctored_copy(self.good, self.folder, self.name))
        self.assertEqual(run.returncode, 0, run.stderr)

    def guide_lines(self, name):
        with zipfile.ZipFile(self.good) as archive:
            return archive.read(name).decode("utf-8-sig").split("\r\n")

    def long_line(self, columns):
        """(the first prose line of README.txt, its number, the same line
        padded to columns)."""
        lines = self.guide_lines("README.txt")
        number, line = next((number, line) for number, line in
                            enumerate(lines, 1)
                            if 60 < len(line) < 80 and line[0].isalpha())
        padded = line + " " + "x" * (columns - len(line) - 1)
        return line.encode(), number, padded.encode()

    def test_a_line_of_80_columns_passes(self):
        line, _, padded = self.long_line(80)
        run = check_dist(doctored_copy(self.good, self.folder, self.name,
                                       "README.txt", line, padded))
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_each_fault_fails(self):
        # The release's name for an example zip, and the example's name for
        # a release.
        example = self.name.endswith("-example.zip")
        renamed = (self.name.replace("-example.zip", ".zip") if example
                   else self.name.replace(".zip", "-example.zip"))
        version = ARGUMENTS[2]
        line, number, padded = self.long_line(81)
        lines = self.guide_lines("README.txt")
        title_at = next(at for at in range(1, len(lines))
                        if lines[at].startswith("---") and lines[at - 1])
        title = lines[title_at - 1]
        underline = f"{title}\r\n{lines[title_at]}\r\n".encode()
        first = self.guide_lines("PROCHTI.txt")[0]
        cases = [
            # (name, zip name, entry, text replaced, its replacement, what
            #  the SHA256SUMS beside the zip gives for it (None: its sum),
            #  patterns of what check-dist prints, what every fault it
            #  prints names)
            ("a notice line changed in a guide", self.name, "PROCHTI.txt",
             "по адресу  http".encode(), "по адресу http".encode(), None,
             [r"PROCHTI\.txt: .*\bnotice\b"], "PROCHTI.txt"),
            ("a zip under another name", renamed, None, b"", b"", None,
             [re.escape(f"{renamed} is not named {self.name}")], renamed),
            ("a guide naming the wrong exit code", self.name, "README.txt",
             b"the notice; exit code: 2", b"the notice; exit code: 0", None,
             [re.escape("'On screen: the notice; exit code: 0.' before"),
              "the outcomes table gives the notice, exit code 2"],
             "README.txt"),
            ("a guide naming the wrong window", self.name, "PROCHTI.txt",
             "На экране: ничего; код возврата: 2.".encode(),
             "На экране: среда; код возврата: 2.".encode(), None,
             [re.escape("'На экране: среда; код возврата: 2.' before"),
              "the outcomes table gives nothing, exit code 2"],
             "PROCHTI.txt"),
            ("a guide line of 81 columns", self.name, "README.txt", line,
             padded, None,
             [re.escape(f"README.txt: line {number} is 81 characters long, "
                        "more than 80")], "README.txt"),
            ("an underline one longer than its title", self.name, "README.txt",
             underline, underline.replace(b"-\r\n", b"--\r\n"), None,
             [re.escape(f"README.txt: the underline of {title!r} is "
                        f"{len(title) + 1} long")], "README.txt"),
            ("the version on the third line, not the first", self.name,
             "PROCHTI.txt", first.encode(),
             f"Памятка\r\n\r\n{first}".encode(), None,
             [re.escape(f"PROCHTI.txt: the first line does not name "
                        f"{version}")], "PROCHTI.txt"),
            ("a placeholder left in a guide", self.name, "README.txt",
             f"{lines[-2]}\r\n".encode(), b"@PROGRAM@\r\n", None,
             [re.escape("README.txt: placeholder @PROGRAM@ left")],
             "README.txt"),
            ("LICENSE.txt not the repository's", self.name, "LICENSE.txt",
             b"MIT License", b"MIT Licence", None,
             [re.escape("LICENSE.txt is not the repository's LICENSE")],
             "LICENSE.txt"),
            ("the SHA256SUMS beside the zip for another zip", self.name, None,
             b"", b"", sha256(b"another zip"),
             [re.escape("the SHA256SUMS beside the zip is not the zip's")],
             "SHA256SUMS"),
        ]
        for name, zip_name, entry, old, new, beside, patterns, named in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.folder)
                run = check_dist(doctored_copy(self.good, folder, zip_name,
                                               entry, old, new, beside))
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                for pattern in patterns:
                    self.assertRegex(run.stderr, pattern)
                for fault in run.stderr.splitlines():
                    self.assertIn(named, fault)


if __name__ == "__main__":
    if len(ARGUMENTS) != 4:
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1])
