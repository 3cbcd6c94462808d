"""Tests of the PE reader against small images made here byte by byte."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_reader import PeError, read_program, resources, version_info  # noqa

IMAGE_BASE = 0x400000
CODE_RVA, DATA_RVA, RESOURCE_RVA = 0x1000, 0x2000, 0x3000
SECTION_SIZE = 0x400
CODE, DATA = 0x60000020, 0xC0000040


class DataSection:
    """The data section's bytes, laid out as they are placed."""

    def __init__(self):
        self.data = bytearray()

    def place(self, raw, align=4):
        self.data += bytes(-len(self.data) % align)
        rva = DATA_RVA + len(self.data)
        self.data += raw
        return rva

    def name(self, text):
        return self.place(text.encode("ascii") + b"\0", 2)

    def hint_name(self, text):
        return self.place(b"\0\0" + text.encode("ascii") + b"\0", 2)

    def table(self, entries):
        return self.place(struct.pack(f"<{len(entries) + 1}I", *entries, 0))


def image(build_data, resource=b"", versions=(5, 1, 5, 1), magic=0x10B):
    """A 32-bit image: a code section, a data section that build_data fills
    (it returns the import, address table and delay import directories as
    (start, size) each) and a resource section."""
    data = DataSection()
    imports, address_table, delays = build_data(data)
    directories = [(0, 0)] * 16
    directories[1], directories[12], directories[13] = (imports,
                                                        address_table, delays)
    if resource:
        directories[2] = (RESOURCE_RVA, len(resource))
    optional = bytearray(96)
    struct.pack_into("<H", optional, 0, magic)
    struct.pack_into("<I", optional, 28, IMAGE_BASE)
    struct.pack_into("<4H", optional, 40, versions[0], versions[1], 0, 0)
    struct.pack_into("<2H", optional, 48, versions[2], versions[3])
    struct.pack_into("<I", optional, 92, 16)
    optional += b"".join(struct.pack("<II", *d) for d in directories)
    sections = [(b".text", CODE_RVA, b"\xC3" * 16, CODE),
                (b".data", DATA_RVA, bytes(data.data), DATA),
                (b".rsrc", RESOURCE_RVA, resource, DATA)]
    headers = bytearray(b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40))
    headers += b"PE\0\0" + struct.pack("<HHIIIHH", 0x14C, len(sections), 0, 0,
                                       0, len(optional), 0x102)
    headers += optional
    raw_at = 0x400
    for n, (name, rva, _, flags) in enumerate(sections):
        headers += struct.pack("<8sIIIIIIHHI", name, SECTION_SIZE, rva,
                               SECTION_SIZE, raw_at + n * SECTION_SIZE, 0, 0,
                               0, 0, flags)
    headers += bytes(raw_at - len(headers))
    for _, _, raw, _ in sections:
        assert len(raw) <= SECTION_SIZE
        headers += raw + bytes(SECTION_SIZE - len(raw))
    return bytes(headers)


def usual(data, stub_at=IMAGE_BASE + CODE_RVA, stray_slot=False,
          in_directory=False):
    """KERNEL32 imported directly, two functions by name and one by number;
    USER32 delay-loaded, one function. The address slots lie together, as
    the linker lays them out."""
    direct = [data.hint_name("GetTickCount"), data.hint_name("ExitProcess"),
              0x80000000 | 17]
    names = data.table(direct)
    kernel = data.name("KERNEL32.dll")
    user = data.name("USER32.dll")
    delayed_names = data.table([data.hint_name("MessageBoxW")])
    module = data.place(bytes(4))
    slots = data.table(direct)
    delayed_slot = data.table([stub_at])
    end = DATA_RVA + len(data.data)
    if stray_slot:
        data.table([IMAGE_BASE + CODE_RVA])
        end = DATA_RVA + len(data.data)
    descriptors = data.place(struct.pack("<5I", names, 0, 0, kernel, slots) +
                             bytes(20))
    delay = data.place(struct.pack("<8I", 1, user, module, delayed_slot,
                                   delayed_names, 0, 0, 0) + bytes(32))
    return ((descriptors, 40), (slots, end - slots),
            (delay, 32) if in_directory else (0, 0))


def names_of(program):
    return sorted((i.dll, i.function, i.delayed) for i in program.imports)


EXPECTED_IMPORTS = [
    ("KERNEL32", "<ordinal 17>", False),
    ("KERNEL32", "ExitProcess", False),
    ("KERNEL32", "GetTickCount", False),
    ("USER32", "MessageBoxW", True),
]


class ImportTest(unittest.TestCase):
    def test_reads_direct_imports_by_name_and_number(self):
        program = read_program(image(usual))
        self.assertEqual(names_of(program), EXPECTED_IMPORTS)
        self.assertEqual(program.os_version, (5, 1))
        self.assertEqual(program.subsystem_version, (5, 1))
        self.assertEqual(program.problems, [])

    def test_finds_delay_descriptors_in_the_directory_or_by_shape(self):
        for in_directory in (False, True):
            with self.subTest(in_directory=in_directory):
                program = read_program(image(
                    lambda d: usual(d, in_directory=in_directory)))
                self.assertEqual(names_of(program), EXPECTED_IMPORTS)
                self.assertEqual(program.problems, [])

    def test_a_delayed_slot_without_a_stub_is_a_problem(self):
        program = read_program(image(
            lambda d: usual(d, stub_at=IMAGE_BASE + DATA_RVA)))
        self.assertEqual(program.problems,
                         ["delay import USER32!MessageBoxW has no stub"])

    def test_a_filled_slot_of_no_import_read_is_a_problem(self):
        program = read_program(image(lambda d: usual(d, stray_slot=True)))
        self.assertEqual(len(program.problems), 1)
        self.assertIn("belongs to no import read", program.problems[0])

    def test_versions_come_from_the_header(self):
        program = read_program(image(usual, versions=(6, 0, 5, 2)))
        self.assertEqual(program.os_version, (6, 0))
        self.assertEqual(program.subsystem_version, (5, 2))


class MalformedTest(unittest.TestCase):
    def test_each_is_refused_with_a_reason(self):
        good = image(usual)
        cases = {
            "not a program": (b"ELF" + good[3:], "no MZ header"),
            "no signature": (good[:0x40] + b"XX" + good[0x42:],
                             "no PE signature"),
            "cut short": (good[:0x60], "ends inside its headers"),
            "64-bit": (image(usual, magic=0x20B), "not a 32-bit image"),
        }
        for name, (data, reason) in cases.items():
            with self.subTest(name):
                with self.assertRaisesRegex(PeError, reason):
                    read_program(data)


def resource_directory(entries):
    return struct.pack("<IIHHHH", 0, 0, 0, 0,
                       sum(1 for e in entries if e[0] & 0x80000000),
                       sum(1 for e in entries if not e[0] & 0x80000000)) + \
        b"".join(struct.pack("<II", *e) for e in entries)


def resource_tree(type_id, payload):
    """One resource, type_id/1/1033, holding payload; type_id may be text."""
    name_at = 0x60
    root_entry = type_id if isinstance(type_id, int) else 0x80000000 | name_at
    tree = bytearray(0x100)
    tree[0:24] = resource_directory([(root_entry, 0x80000000 | 0x18)])
    tree[0x18:0x30] = resource_directory([(1, 0x80000000 | 0x30)])
    tree[0x30:0x48] = resource_directory([(1033, 0x48)])
    tree[0x48:0x58] = struct.pack("<IIII", RESOURCE_RVA + 0x100,
                                  len(payload), 0, 0)
    if not isinstance(type_id, int):
        label = type_id.encode("utf-16-le")
        tree[name_at:name_at + 2 + len(label)] = \
            struct.pack("<H", len(type_id)) + label
    return bytes(tree) + payload


class ResourceTest(unittest.TestCase):
    def test_reads_numbered_and_named_resources(self):
        for type_id in (24, "MYTYPE"):
            with self.subTest(type_id=type_id):
                program = read_program(image(
                    usual, resource_tree(type_id, b"<assembly/>")))
                self.assertEqual(resources(program),
                                 {(type_id, 1, 1033): b"<assembly/>"})

    def test_no_resource_directory_reads_as_none(self):
        self.assertEqual(resources(read_program(image(usual))), {})


def version_block(key, value=b"", is_text=False, children=b""):
    label = key.encode("utf-16-le") + b"\0\0"
    head = 6 + len(label)
    block = bytearray(struct.pack("<HHH", 0, len(value) // 2 if is_text
                                  else len(value), int(is_text)) + label)
    block += bytes(-len(block) % 4) + value
    block += bytes(-len(block) % 4) + children
    struct.pack_into("<H", block, 0, len(block))
    assert head <= len(block)
    return bytes(block + bytes(-len(block) % 4))


def text_value(text):
    return (text + "\0").encode("utf-16-le")


def version_resource(strings):
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, 0x10002, 0x30004,
                        0x10002, 0x30004, 0x3F, 0, 4, 1, 0, 0, 0)
    table = b"".join(version_block(k, text_value(v), True)
                     for k, v in strings.items())
    return version_block(
        "VS_VERSION_INFO", fixed, children=version_block(
            "StringFileInfo", children=version_block("040904B0",
                                                     children=table)) +
        version_block("VarFileInfo"))


class VersionInfoTest(unittest.TestCase):
    def test_reads_versions_and_strings(self):
        strings = {"FileVersion": "1.2.3.4", "OriginalFilename": "start.exe",
                   "CompanyName": "Course author"}
        self.assertEqual(version_info(version_resource(strings)),
                         ((1, 2, 3, 4), (1, 2, 3, 4), strings))

    def test_bad_blocks_are_refused(self):
        good = version_resource({"FileVersion": "1.0"})
        cases = {
            "length past the end": (struct.pack("<H", len(good) + 8) +
                                    good[2:], "bad length"),
            "another block": (version_block("Something"), "no VS_VERSION_INFO"),
            "no fixed information": (version_block("VS_VERSION_INFO"),
                                     "fixed file information"),
        }
        for name, (data, reason) in cases.items():
            with self.subTest(name):
                with self.assertRaisesRegex(PeError, reason):
                    version_info(data)


if __name__ == "__main__":
    unittest.main()
