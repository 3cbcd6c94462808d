#!/usr/bin/env python3
"""Tests of the notice's header maker: every letter of code page 1251
round-trips through the literals it writes, a letter the code page lacks
is named, and a CR or a NUL is refused."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "cmake"))
import install_notice_header as maker  # noqa: E402

# Every letter code page 1251 has past ASCII, «ё», «№» and «—» among them.
EVERY_LETTER = bytes(b for b in range(0x80, 0x100) if b != 0x98).decode(
    "cp1251")


def literal_bytes(macro_line):
    """The bytes of a narrow macro's literals, the address left out."""
    pieces = re.findall(r'"((?:[^"\\]|\\.)*)"', macro_line.split(") ", 1)[1])
    return [re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m[1], 8)]),
                   piece.encode("ascii")) for piece in pieces]


def literal_text(macro_line):
    pieces = re.findall(r'L"((?:[^"\\]|\\.)*)"', macro_line)
    return [re.sub(r"\\u([0-9A-F]{4})", lambda m: chr(int(m[1], 16)),
                   piece).replace("\\r", "\r") for piece in pieces]


class InstallNoticeHeaderTest(unittest.TestCase):
    def macros(self, text):
        lines = maker.header(text).splitlines()
        return {line.split()[1].split("(")[0]: line
                for line in lines if line.startswith("#define")}

    def test_every_letter_round_trips(self):
        text = f'Ёё №1 — "{EVERY_LETTER}" 7\nline 2  @DOWNLOAD_PAGE_ADDRESS@\n'
        lines = text[:-1].split("\n")
        before, after = "\r".join(lines).split("@DOWNLOAD_PAGE_ADDRESS@")
        macros = self.macros(text)
        self.assertEqual(
            [piece.decode("cp1251")
             for piece in literal_bytes(macros["INSTALL_NOTICE_CP1251"])],
            [before, after])
        self.assertEqual(
            [piece.decode("utf-8")
             for piece in literal_bytes(macros["INSTALL_NOTICE_UTF8"])],
            [before, after])
        self.assertEqual(literal_text(macros["INSTALL_NOTICE_UTF16"]),
                         [before, after])

    def test_a_letter_cp1251_lacks_is_named(self):
        with self.assertRaisesRegex(maker.NoticeError,
                                    "line 2: «ä» \\(U\\+00E4\\) is not in"):
            maker.header("Сначала\nnicht ä\n")

    def test_a_cr_or_a_nul_is_refused(self):
        # A CR would end a line the dialog shows; a NUL would end the text.
        for name, text in [("CR", "one\r\ntwo\n"), ("NUL", "one\0two\n"),
                           ("NUL last", "one\ntwo\n\0")]:
            with self.subTest(name):
                with self.assertRaisesRegex(maker.NoticeError,
                                            "holds a CR or a NUL"):
                    maker.header(text)


if __name__ == "__main__":
    unittest.main()
