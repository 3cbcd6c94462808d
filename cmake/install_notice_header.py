#!/usr/bin/env python3
"""Makes the install notice's header from its one text.

  install_notice_header.py NOTICE.TXT HEADER

NOTICE.TXT is UTF-8, one line of the notice a line; @DOWNLOAD_PAGE_ADDRESS@
stands where the download page's address goes. The header defines the
notice in code page 1251, the lines split by a bare CR as the dialog shows
them, and the same text in UTF-8 and UTF-16 for the tests, each a macro
that takes the address. A letter code page 1251 lacks fails the build,
named with its line.
"""
import sys

PLACEHOLDER = "@DOWNLOAD_PAGE_ADDRESS@"


class NoticeError(Exception):
    pass


def notice_lines(text):
    """The notice's lines; the file's last line end is no line."""
    if "\r" in text or "\0" in text:
        raise NoticeError("holds a CR or a NUL; lines end in LF alone")
    lines = text[:-1].split("\n") if text.endswith("\n") else text.split("\n")
    for number, line in enumerate(lines, 1):
        for letter in line:
            try:
                letter.encode("cp1251")
            except UnicodeEncodeError:
                raise NoticeError(f"line {number}: «{letter}» (U+"
                                  f"{ord(letter):04X}) is not in code page "
                                  "1251") from None
    return lines


def c_bytes(data):
    """data as the inside of a C string literal, every byte not printable
    ASCII in octal, which no following digit can lengthen past three."""
    out = []
    for byte in data:
        if 0x20 <= byte < 0x7F and chr(byte) not in '"\\?':
            out.append(chr(byte))
        else:
            out.append(f"\\{byte:03o}")
    return "".join(out)


def c_wide(text):
    """text as the inside of a wide literal, every character not printable
    ASCII as a universal character name (CR as \\r)."""
    out = []
    for letter in text:
        if 0x20 <= ord(letter) < 0x7F and letter not in '"\\?':
            out.append(letter)
        elif letter == "\r":
            out.append("\\r")
        else:
            out.append(f"\\u{ord(letter):04X}")
    return "".join(out)


def macro(name, text, literal, prefix=""):
    pieces = text.split(PLACEHOLDER)
    body = " address ".join(f'{prefix}"{literal(piece)}"' for piece in pieces)
    return f"#define {name}(address) {body}\n"


def header(text):
    joined = "\r".join(notice_lines(text))
    return ("// Made at build time from launcher/install_notice.txt by\n"
            "// cmake/install_notice_header.py: edit the text, not this.\n"
            "#pragma once\n\n"
            "// Code page 1251, lines split by a bare CR.\n"
            + macro("INSTALL_NOTICE_CP1251", joined,
                    lambda piece: c_bytes(piece.encode("cp1251")))
            + "// The same in UTF-8 and in UTF-16, for the tests.\n"
            + macro("INSTALL_NOTICE_UTF8", joined,
                    lambda piece: c_bytes(piece.encode("utf-8")))
            + macro("INSTALL_NOTICE_UTF16", joined, c_wide, "L"))


def main(notice_path, header_path):
    with open(notice_path, encoding="utf-8") as notice:
        text = notice.read()
    try:
        made = header(text)
    except NoticeError as error:
        print(f"{notice_path}: {error}", file=sys.stderr)
        return 1
    with open(header_path, "w", encoding="ascii", newline="\n") as out:
        out.write(made)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: install_notice_header.py NOTICE.TXT HEADER")
    sys.exit(main(*sys.argv[1:]))
