#!/usr/bin/env python3
"""Tests of tools/pack-dist on small fixture trees."""

import builtins
import contextlib
import errno
import hashlib
import importlib.machinery
import importlib.util
import io
import os
import shutil
import stat
import struct
import tempfile
import textwrap
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_packer():
    path = os.path.join(ROOT, "tools", "pack-dist")
    loader = importlib.machinery.SourceFileLoader("pack_dist", path)
    found = importlib.util.spec_from_loader("pack_dist", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


pack_dist = load_packer()

PROGRAM = b"MZ\x90\x00 not really a program \x00\xff"
ENTRY_NAMES = ["start.exe", "PROCHTI.txt", "README.txt", "LICENSE.txt",
               "THIRD-PARTY-NOTICES.txt", "SHA256SUMS"]
CHANGELOG = "# Changelog\n\n## [Unreleased]\n\n## [2.3.4] - 2027-02-05\n"
SOURCES = {
    "dist/guide.ru.txt": "Памятка @VERSION@\nhttp://@DOWNLOAD_HOST@/\n",
    "dist/guide.en.txt": "Guide @VERSION@\nhttp://@DOWNLOAD_HOST@/\n@ZIP_NAME@\n",
    "LICENSE": "MIT\n\nline\n",
    "THIRD-PARTY-NOTICES.txt": "notices\n",
    "CHANGELOG.md": CHANGELOG,
}
# A sign tool that records its arguments, one a line, and copies the
# program with a mark appended to --out; it refuses the certificate
# refused.p12.
FAKE_SIGN_TOOL = textwrap.dedent("""\
    #!/bin/sh
    printf '%s\\n' "$@" >"$(dirname "$0")/sign-arguments"
    [ "$2" = refused.p12 ] && exit 2
    while [ $# -gt 1 ]; do
      [ "$1" = --out ] && out=$2
      shift
    done
    { cat "$1"; printf SIGNED; } >"$out"
    """)


class Tree:
    """A source tree and a program in a folder of their own."""

    def __init__(self, folder, sources=None):
        self.folder = folder
        for name, text in (sources or SOURCES).items():
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
        self.program = os.path.join(folder, "start.exe")
        with open(self.program, "wb") as f:
            f.write(PROGRAM)
        self.out_dir = os.path.join(folder, "out")

    def command_line(self, *extra):
        return ["--version", "2.3.4", "--download-host", "soft.school.example",
                "--program", self.program, "--source-dir", self.folder,
                "--out-dir", self.out_dir, *extra]

    def arguments(self, *extra):
        return pack_dist.parse_arguments(self.command_line(*extra))

    def pack(self, *extra, environment=None):
        return pack_dist.pack(self.arguments(*extra), environment or {})


def read_entries(path):
    with zipfile.ZipFile(path) as archive:
        return [(info, archive.read(info)) for info in archive.infolist()]


class WindowsTextTest(unittest.TestCase):
    VALUES = {"@VERSION@": "1.2.3", "@DOWNLOAD_HOST@": "h.example"}

    def test_converts(self):
        cases = [
            # (name, source, expected bytes after the byte-order mark)
            ("line ends", "a\nb\n\nc\n", b"a\r\nb\r\n\r\nc\r\n"),
            ("no final line end", "a\nb", b"a\r\nb"),
            ("placeholders", "v@VERSION@ @DOWNLOAD_HOST@ @VERSION@\n",
             b"v1.2.3 h.example 1.2.3\r\n"),
            ("Cyrillic", "Папка курса\n", "Папка курса\r\n".encode("utf-8")),
            ("a lone @ is text", "mail@host, a@b@\n", b"mail@host, a@b@\r\n"),
            ("underline as long as the filled title",
             "v@VERSION@\n===========\nЗаголовок\n-\n",
             "v1.2.3\r\n======\r\nЗаголовок\r\n---------\r\n".encode("utf-8")),
            ("a rule under no title, a mixed line",
             "a\n\n----\nb\n-=-\n", b"a\r\n\r\n----\r\nb\r\n-=-\r\n"),
        ]
        for name, source, expected in cases:
            with self.subTest(name):
                self.assertEqual(
                    pack_dist.windows_text(source, self.VALUES, name),
                    b"\xef\xbb\xbf" + expected)

    def test_refuses(self):
        cases = [
            # (name, source, words of the error)
            ("CR LF source", "a\r\nb\n", "carriage return"),
            ("bare CR", "a\rb\n", "carriage return"),
            ("mark in source", "\ufeffa\n", "byte-order mark"),
            ("unknown placeholder", "@VERSON@\n", "@VERSON@"),
        ]
        for name, source, words in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(pack_dist.PackError, words):
                    pack_dist.windows_text(source, self.VALUES, name)


class LongHostTest(unittest.TestCase):
    NOTICE = "        из сети Internet по адресу  http://@DOWNLOAD_HOST@/programs/view/\n"
    HEAD = "        из сети Internet по адресу"

    def test_wraps_the_address_where_the_line_is_too_wide(self):
        cases = [
            # (name, host, the lines expected)
            ("a line that fits stays whole", "soft.school.ru",
             [self.HEAD + "  http://soft.school.ru/programs/view/"]),
            ("a long host goes to a line of its own",
             "courses.school-district-42.ru",
             [self.HEAD,
              "        http://courses.school-district-42.ru/programs/view/"]),
        ]
        for name, host, expected in cases:
            with self.subTest(name):
                text = pack_dist.windows_text(
                    self.NOTICE, {"@DOWNLOAD_HOST@": host}, name)
                self.assertEqual(text.decode("utf-8-sig").split("\r\n")[:-1],
                                 expected)

    def test_the_longest_host_fits_and_one_more_is_refused(self):
        texts = [self.NOTICE, "  В этот start.exe встроен адрес\n"
                 "  http://@DOWNLOAD_HOST@/programs/view/\n"]
        longest = pack_dist.longest_host(texts)
        self.assertEqual(longest, 80 - len("        http://") -
                         len("/programs/view/"))
        fitting = pack_dist.windows_text(
            texts[0], {"@DOWNLOAD_HOST@": "h" * longest}, "notice")
        self.assertLessEqual(max(map(len, fitting.decode("utf-8-sig")
                                     .split("\r\n"))), 80)
        self.assertIsNone(pack_dist.host_fault("h" * longest, texts))
        self.assertIn(f"hold a host of at most {longest}",
                      pack_dist.host_fault("h" * (longest + 1), texts))


class ReleaseDateTest(unittest.TestCase):
    def test_takes_the_version_heading(self):
        text = "## [Unreleased]\n## [1.1.0] - 2027-03-04\n## [1.0.0] - 2026-12-19\n"
        self.assertEqual(pack_dist.release_date(text, "1.0.0"), (2026, 12, 19))
        self.assertEqual(pack_dist.release_date(text, "1.1.0"), (2027, 3, 4))

    def test_refuses_a_version_without_dated_heading(self):
        for name, text in [
            ("absent", "## [Unreleased]\n## [0.9.0] - 2026-01-01\n"),
            ("no date", "## [1.0.0]\n"),
            ("a prefix of another", "## [1.0.0.1] - 2026-12-19\n"),
            ("in prose", "see [1.0.0] - 2026-12-19\n"),
        ]:
            with self.subTest(name):
                with self.assertRaises(pack_dist.PackError):
                    pack_dist.release_date(text, "1.0.0")


class PackTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.tree = Tree(os.path.join(self.work, "tree"))

    def tearDown(self):
        shutil.rmtree(self.work)

    def test_entries_in_order_with_their_bytes(self):
        entries = read_entries(self.tree.pack())
        self.assertEqual([info.filename for info, _ in entries], ENTRY_NAMES)
        self.assertEqual(entries[0][1], PROGRAM)
        self.assertEqual(entries[1][1].decode("utf-8-sig"),
                         "Памятка 2.3.4\r\nhttp://soft.school.example/\r\n")
        self.assertEqual(entries[3][1], b"\xef\xbb\xbfMIT\r\n\r\nline\r\n")

    def test_sums_list_every_other_entry(self):
        entries = read_entries(self.tree.pack())
        expected = "".join(f"{hashlib.sha256(data).hexdigest()}  {info.filename}\n"
                           for info, data in entries[:-1])
        self.assertEqual(entries[-1][1].decode("utf-8"), expected)

    def test_sums_of_the_zip_beside_it(self):
        path = self.tree.pack()
        self.assertEqual(os.path.basename(path), "orlavin-start-2.3.4.zip")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(os.path.join(self.tree.out_dir, "SHA256SUMS"), encoding="utf-8") as f:
            self.assertEqual(f.read(), f"{digest}  orlavin-start-2.3.4.zip\n")

    def test_every_entry_alike(self):
        path = self.tree.pack()
        with open(path, "rb") as f:
            raw = f.read()
        for info, _ in read_entries(path):
            with self.subTest(info.filename):
                self.assertEqual(info.date_time, (2027, 2, 5, 0, 0, 0))
                self.assertEqual(info.create_system, 0)
                self.assertEqual(info.external_attr, 0x20)
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                self.assertEqual(info.extra, b"")
                # zipfile reads the central directory's flags; the local
                # header has its own, which Windows' unpacker may read.
                self.assertTrue(info.flag_bits & 0x800)
                local_flags, = struct.unpack_from("<H", raw, info.header_offset + 6)
                self.assertTrue(local_flags & 0x800)
                name_length, = struct.unpack_from("<H", raw, info.header_offset + 26)
                self.assertEqual(raw[info.header_offset + 30:][:name_length],
                                 info.filename.encode("utf-8"))

    def test_same_bytes_from_another_folder_and_times(self):
        first = self.tree.pack()
        other = Tree(os.path.join(self.work, "elsewhere", "deeper"))
        for root, _, files in os.walk(other.folder):
            for name in files:
                os.utime(os.path.join(root, name), (86400, 86400))
                os.chmod(os.path.join(root, name), stat.S_IRUSR | stat.S_IWUSR)
        with open(first, "rb") as a, open(other.pack(), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_an_example_host_is_named_and_warned_of(self):
        for name, extra, zip_file, warned in [
            ("a real host", (), "orlavin-start-2.3.4.zip", False),
            ("an example host", ("--example-host",),
             "orlavin-start-2.3.4-example.zip", True),
        ]:
            with self.subTest(name):
                shutil.rmtree(self.tree.out_dir, ignore_errors=True)
                output, errors = io.StringIO(), io.StringIO()
                with contextlib.redirect_stdout(output), \
                        contextlib.redirect_stderr(errors):
                    status = pack_dist.main(self.tree.command_line(*extra))
                self.assertEqual(status, 0)
                path = os.path.join(self.tree.out_dir, zip_file)
                self.assertEqual(output.getvalue(), path + "\n")
                self.assertEqual(sorted(os.listdir(self.tree.out_dir)),
                                 sorted(["SHA256SUMS", zip_file]))
                with open(os.path.join(self.tree.out_dir, "SHA256SUMS"),
                          encoding="utf-8") as f:
                    self.assertTrue(f.read().endswith(f"  {zip_file}\n"))
                guide = read_entries(path)[2][1].decode("utf-8-sig")
                self.assertTrue(guide.endswith(f"\r\n{zip_file}\r\n"))
                self.assertEqual(
                    errors.getvalue(),
                    f"pack-dist: NOT FOR RELEASE: {path} names the example "
                    "host soft.school.example, which leads nowhere\n"
                    if warned else "")

    def test_refuses_a_name_beyond_ascii(self):
        with self.assertRaisesRegex(pack_dist.PackError, "ПРОЧТИ.txt"):
            pack_dist.zip_bytes([("ПРОЧТИ.txt", b"")], (2027, 2, 5))

    def test_a_bad_source_leaves_no_zip(self):
        for name, content in [("CR LF", b"MIT\r\n"), ("not UTF-8", b"MIT \xa9\n")]:
            with self.subTest(name):
                with open(os.path.join(self.tree.folder, "LICENSE"), "wb") as f:
                    f.write(content)
                with self.assertRaisesRegex(pack_dist.PackError, "LICENSE"):
                    self.tree.pack()
                self.assertFalse(os.path.exists(self.tree.out_dir))


class FailingWriteTest(unittest.TestCase):
    """A write into the out folder that breaks off midway, as on a full
    stick: the packer must leave no part of the new release there."""

    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.tree = Tree(os.path.join(self.work, "tree"))
        self.addCleanup(shutil.rmtree, self.work)

    def failing_open(self, failing_write):
        """open() for the packer whose failing_write-th file opened for
        writing in the out folder takes half of what it is given, then
        fails for want of space."""
        out_dir = os.path.realpath(self.tree.out_dir)
        opened = []

        def fake_open(file, mode="r", *args, **kwargs):
            real = builtins.open(file, mode, *args, **kwargs)
            if "w" not in mode or not isinstance(file, str) or \
                    os.path.dirname(os.path.realpath(file)) != out_dir:
                return real
            opened.append(file)
            if len(opened) != failing_write:
                return real
            real_write = real.write

            def write(data):
                real_write(data[:len(data) // 2])
                real.flush()
                raise OSError(errno.ENOSPC, "No space left on device")
            real.write = write
            return real
        return fake_open

    def folder(self):
        found = {}
        for name in sorted(os.listdir(self.tree.out_dir)):
            with open(os.path.join(self.tree.out_dir, name), "rb") as f:
                found[name] = f.read()
        return found

    def test_leaves_no_part_of_the_release(self):
        for name, failing_write in [("the zip", 1), ("SHA256SUMS", 2)]:
            for earlier in (False, True):
                with self.subTest(name, earlier_release=earlier):
                    shutil.rmtree(self.tree.out_dir, ignore_errors=True)
                    before = {}
                    if earlier:
                        # A release packed before, from another program.
                        with open(self.tree.program, "ab") as f:
                            f.write(b"earlier")
                        self.tree.pack()
                        before = self.folder()
                        with open(self.tree.program, "wb") as f:
                            f.write(PROGRAM)
                    pack_dist.open = self.failing_open(failing_write)
                    try:
                        with self.assertRaises(OSError):
                            self.tree.pack()
                    finally:
                        del pack_dist.open
                    os.makedirs(self.tree.out_dir, exist_ok=True)
                    self.assertEqual(self.folder(), before)

    def test_the_fault_reaches_the_exit_code(self):
        pack_dist.open = self.failing_open(1)
        errors = io.StringIO()
        try:
            with contextlib.redirect_stderr(errors):
                status = pack_dist.main(self.tree.command_line())
        finally:
            del pack_dist.open
        self.assertEqual(status, 1)
        self.assertIn("No space left on device", errors.getvalue())


class SigningTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.tree = Tree(os.path.join(self.work, "tree"))
        self.tool = os.path.join(self.work, "sign")
        with open(self.tool, "w") as f:
            f.write(FAKE_SIGN_TOOL)
        os.chmod(self.tool, 0o755)
        self.environment = {"SIGN_CERT": "author.p12",
                            "SIGN_PASSWORD_FILE": "password.txt"}

    def tearDown(self):
        shutil.rmtree(self.work)

    def pack(self, environment):
        return self.tree.pack("--sign-from-environment", "--sign-tool", self.tool,
                              environment=environment)

    def sign_arguments(self):
        with open(os.path.join(self.work, "sign-arguments")) as f:
            return f.read().splitlines()

    def test_packs_a_signed_copy_and_leaves_the_program(self):
        entries = read_entries(self.pack(self.environment))
        self.assertEqual(entries[0][1], PROGRAM + b"SIGNED")
        with open(self.tree.program, "rb") as f:
            self.assertEqual(f.read(), PROGRAM)
        arguments = self.sign_arguments()
        self.assertEqual(arguments[:4], ["--cert", "author.p12",
                                         "--password-file", "password.txt"])
        self.assertEqual(arguments[-1], self.tree.program)
        out = arguments[arguments.index("--out") + 1]
        self.assertNotEqual(os.path.realpath(out), os.path.realpath(self.tree.program))
        self.assertNotIn("--timestamp-url", arguments)
        # The sums are of what is packed.
        self.assertIn(hashlib.sha256(PROGRAM + b"SIGNED").hexdigest(),
                      entries[-1][1].decode())

    def test_passes_the_time_stamp_server(self):
        self.pack(dict(self.environment, SIGN_TIMESTAMP_URL="http://ts.example"))
        arguments = self.sign_arguments()
        self.assertEqual(arguments[arguments.index("--timestamp-url") + 1],
                         "http://ts.example")

    def test_unsigned_without_a_certificate_or_the_flag(self):
        for name, pack in [
            ("no SIGN_CERT", lambda: self.pack({"SIGN_CERT": ""})),
            ("no flag", lambda: self.tree.pack("--sign-tool", self.tool,
                                               environment=self.environment)),
        ]:
            with self.subTest(name):
                self.assertEqual(read_entries(pack())[0][1], PROGRAM)
                self.assertFalse(os.path.exists(os.path.join(self.work, "sign-arguments")))

    def test_failed_signing_packs_nothing(self):
        with self.assertRaisesRegex(pack_dist.PackError, "signing"):
            self.pack(dict(self.environment, SIGN_CERT="refused.p12"))
        self.assertFalse(os.path.exists(self.tree.out_dir))


if __name__ == "__main__":
    unittest.main()
