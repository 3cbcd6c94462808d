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


def doctored_copy(good, folder, name, entry=None, old=b"", new=b""):
    """good copied into folder as name, with old replaced by new in entry,
    and both SHA256SUMS made anew."""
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
        beside.write(f"{zip_sum}  {name}\n")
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

    def test_each_fault_fails(self):
        # The release's name for an example zip, and the example's name for
        # a release.
        example = self.name.endswith("-example.zip")
        renamed = (self.name.replace("-example.zip", ".zip") if example
                   else self.name.replace(".zip", "-example.zip"))
        cases = [
            # (name, zip name, entry, text replaced, its replacement,
            #  patterns of what check-dist prints); every fault it prints
            #  names the entry doctored, or the zip
            ("a notice line changed in a guide", self.name, "PROCHTI.txt",
             "по адресу  http".encode(), "по адресу http".encode(),
             [r"PROCHTI\.txt: .*\bnotice\b"]),
            ("a zip under another name", renamed, None, b"", b"",
             [re.escape(f"{renamed} is not named {self.name}")]),
            ("a guide naming the wrong exit code", self.name, "README.txt",
             b"the notice; exit code: 2", b"the notice; exit code: 0",
             [re.escape("'On screen: the notice; exit code: 0.' before"),
              "the outcomes table gives the notice, exit code 2"]),
            ("a guide naming the wrong window", self.name, "PROCHTI.txt",
             "На экране: ничего; код возврата: 2.".encode(),
             "На экране: среда; код возврата: 2.".encode(),
             [re.escape("'На экране: среда; код возврата: 2.' before"),
              "the outcomes table gives nothing, exit code 2"]),
            ("a guide line over 80 columns", self.name, "README.txt",
             b"opens your course in the Orlavin 2000 environment. The",
             b"opens your course in the Orlavin 2000 environment, which is "
             b"what it is for. The", ["README.txt: line 4 is 97 characters long,"
                                     " more than 80"]),
        ]
        for name, zip_name, entry, old, new, patterns in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.folder)
                run = check_dist(doctored_copy(self.good, folder, zip_name,
                                               entry, old, new))
                self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                for pattern in patterns:
                    self.assertRegex(run.stderr, pattern)
                for fault in run.stderr.splitlines():
                    self.assertIn(entry or zip_name, fault)

if __name__ == "__main__":
    if len(ARGUMENTS) != 4:
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1])
