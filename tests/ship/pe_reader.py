"""Reads what the ship checks need from a 32-bit Windows program: the
system versions its header asks for, its imports (direct and delay-loaded)
and its resources. Standard library only; any malformed input raises
PeError with what was wrong.
"""

import struct
from dataclasses import dataclass, field

PE32_MAGIC = 0x10B
IMPORT_DIRECTORY = 1
RESOURCE_DIRECTORY = 2
IMPORT_ADDRESS_TABLE_DIRECTORY = 12
DELAY_IMPORT_DIRECTORY = 13
SECTION_CODE = 0x00000020
SECTION_EXECUTE = 0x20000000
ORDINAL_FLAG = 0x80000000
# A delay descriptor whose addresses are relative to the image.
DELAY_ATTRIBUTES_RVA = 1
RESOURCE_SUBDIRECTORY = 0x80000000
RESOURCE_NAMED = 0x80000000
LONGEST_NAME = 256


class PeError(Exception):
    pass


@dataclass
class Section:
    name: str
    start: int  # relative to the image
    size: int  # in memory
    data: bytes  # as in the file; memory past it reads as zeros
    code: bool


@dataclass
class Import:
    dll: str  # upper case, without ".DLL"
    function: str  # "<ordinal N>" for an import by number
    slot: int  # its import address slot, relative to the image
    delayed: bool = False


@dataclass
class Program:
    image_base: int
    os_version: tuple
    subsystem_version: tuple
    sections: list
    directories: list  # (start, size) for each data directory
    imports: list = field(default_factory=list)
    problems: list = field(default_factory=list)  # inconsistencies found

    def section_of(self, rva):
        for section in self.sections:
            if section.start <= rva < section.start + section.size:
                return section
        return None

    def read(self, rva, size):
        section = self.section_of(rva)
        if section is None or rva + size > section.start + section.size:
            raise PeError(f"{size} bytes at {rva:#x} lie outside every section")
        at = rva - section.start
        chunk = section.data[at:at + size]
        return chunk + bytes(size - len(chunk))

    def dword(self, rva):
        return struct.unpack("<I", self.read(rva, 4))[0]

    def text(self, rva):
        """The printable ASCII text at rva up to its NUL, or None."""
        section = self.section_of(rva)
        if section is None:
            return None
        at = rva - section.start
        end = section.data.find(b"\0", at, at + LONGEST_NAME + 1)
        if end < 0:
            return None
        raw = section.data[at:end]
        if not raw or any(c < 32 or c > 126 for c in raw):
            return None
        return raw.decode("ascii")


def _unpack(data, offset, form):
    size = struct.calcsize(form)
    if offset < 0 or offset + size > len(data):
        raise PeError(f"the file ends inside its headers (at {offset:#x})")
    return struct.unpack_from(form, data, offset)


def _dll_stem(name):
    name = name.upper()
    return name[:-4] if name.endswith(".DLL") else name


def _function_name(program, entry):
    if entry & ORDINAL_FLAG:
        return f"<ordinal {entry & 0xFFFF}>"
    name = program.text(entry + 2)  # after the two-byte hint
    return name if name is not None else "<unreadable name>"


def _read_direct_imports(program):
    start, size = program.directories[IMPORT_DIRECTORY]
    if not size:
        return
    rva = start
    while True:
        names, _, _, dll_name, slots = struct.unpack(
            "<5I", program.read(rva, 20))
        if not (names or dll_name or slots):
            return
        dll = program.text(dll_name)
        if dll is None:
            raise PeError(f"an import descriptor at {rva:#x} names no DLL")
        table = names or slots
        for n in range(0x10000):
            entry = program.dword(table + 4 * n)
            if not entry:
                break
            program.imports.append(Import(
                _dll_stem(dll), _function_name(program, entry),
                slots + 4 * n))
        rva += 20


def _delay_descriptor(program, rva, iat_start, iat_end):
    """(dll, address table, name table) when rva holds the shape of a delay
    descriptor: relative addresses, a DLL's name, an address table inside
    the import address table directory."""
    try:
        attributes, dll_name, _, table, names = struct.unpack(
            "<5I", program.read(rva, 20))
    except PeError:
        return None
    if attributes != DELAY_ATTRIBUTES_RVA or names == 0:
        return None
    if not iat_start <= table < iat_end or table % 4:
        return None
    dll = program.text(dll_name)
    if dll is None or not dll.upper().endswith(".DLL") or not all(
            c.isalnum() or c in "_.-" for c in dll):
        return None
    return dll, table, names


def _read_delayed_imports(program):
    # GNU ld leaves the delay import directory empty, so descriptors are
    # also found by their shape. Every filled address slot must then belong
    # to an import read, so one this search misses fails the check instead
    # of going unchecked.
    iat_start, iat_size = program.directories[IMPORT_ADDRESS_TABLE_DIRECTORY]
    iat_end = iat_start + iat_size
    places = set()
    start, size = program.directories[DELAY_IMPORT_DIRECTORY]
    places.update(range(start, start + size - 31, 32))
    for section in program.sections:
        if section.data:
            places.update(range(section.start,
                                section.start + section.size - 31, 4))
    for rva in sorted(places):
        found = _delay_descriptor(program, rva, iat_start, iat_end)
        if found is None:
            continue
        dll, table, names = found
        for n in range(0x10000):
            try:
                entry = program.dword(names + 4 * n)
            except PeError:
                program.problems.append(
                    f"the delay import table of {dll} runs out of the image")
                break
            if not entry:
                break
            item = Import(_dll_stem(dll), _function_name(program, entry),
                          table + 4 * n, delayed=True)
            program.imports.append(item)
            # Until the DLL is loaded, the slot must point at the stub that
            # loads it on the first call; a slot without one would be called
            # as is.
            stub = program.section_of(program.dword(item.slot)
                                      - program.image_base)
            if stub is None or not stub.code:
                program.problems.append(
                    f"delay import {item.dll}!{item.function} has no stub")


def _check_address_slots(program):
    start, size = program.directories[IMPORT_ADDRESS_TABLE_DIRECTORY]
    claimed = {item.slot for item in program.imports}
    for slot in range(start, start + size - 3, 4):
        if program.dword(slot) and slot not in claimed:
            program.problems.append(
                f"import address slot at {slot:#x} belongs to no import read")


def read_program(data):
    """Parses a 32-bit PE image given as bytes."""
    if data[:2] != b"MZ":
        raise PeError("not a Windows program: no MZ header")
    (header,) = _unpack(data, 0x3C, "<I")
    if data[header:header + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    _, sections, _, _, _, optional_size, _ = _unpack(data, header + 4,
                                                     "<HHIIIHH")
    optional = header + 24
    (magic,) = _unpack(data, optional, "<H")
    if magic != PE32_MAGIC:
        raise PeError(f"not a 32-bit image (optional header magic {magic:#x})")
    (image_base,) = _unpack(data, optional + 28, "<I")
    os_version = _unpack(data, optional + 40, "<HH")
    subsystem_version = _unpack(data, optional + 48, "<HH")
    (directory_count,) = _unpack(data, optional + 92, "<I")
    directories = [_unpack(data, optional + 96 + 8 * n, "<II")
                   for n in range(min(directory_count, 16))]
    directories += [(0, 0)] * (16 - len(directories))
    table = optional + optional_size
    found = []
    for n in range(sections):
        (name, virtual_size, start, raw_size, raw_at, _, _, _, _,
         flags) = _unpack(data, table + 40 * n, "<8sIIIIIIHHI")
        raw = data[raw_at:raw_at + min(raw_size, virtual_size or raw_size)]
        found.append(Section(name.rstrip(b"\0").decode("ascii", "replace"),
                             start, virtual_size or raw_size, raw,
                             bool(flags & (SECTION_CODE | SECTION_EXECUTE))))
    program = Program(image_base, tuple(os_version), tuple(subsystem_version),
                      found, directories)
    _read_direct_imports(program)
    _read_delayed_imports(program)
    _check_address_slots(program)
    return program


def read_file(path):
    with open(path, "rb") as file:
        return read_program(file.read())


def resources(program):
    """Every resource as {(type, name, language): bytes}; a type or name
    given as text comes as a str, one given by number as an int."""
    start, size = program.directories[RESOURCE_DIRECTORY]
    found = {}
    if not size:
        return found

    def entry_id(value):
        if not value & RESOURCE_NAMED:
            return value
        at = start + (value & ~RESOURCE_NAMED)
        (length,) = struct.unpack("<H", program.read(at, 2))
        return program.read(at + 2, 2 * length).decode("utf-16-le")

    def walk(offset, path, depth):
        if depth > 3:
            raise PeError("the resource tree is deeper than three levels")
        _, _, _, _, named, numbered = struct.unpack(
            "<IIHHHH", program.read(start + offset, 16))
        for n in range(named + numbered):
            value, target = struct.unpack(
                "<II", program.read(start + offset + 16 + 8 * n, 8))
            key = path + (entry_id(value),)
            if target & RESOURCE_SUBDIRECTORY:
                walk(target & ~RESOURCE_SUBDIRECTORY, key, depth + 1)
            else:
                data_at, data_size, _, _ = struct.unpack(
                    "<IIII", program.read(start + target, 16))
                if len(key) != 3:
                    raise PeError(f"resource data at level {len(key)}")
                found[key] = program.read(data_at, data_size)

    walk(0, (), 1)
    return found


def _version_blocks(data, offset, end):
    """The blocks of a version resource between offset and end, each as
    (key, value bytes, is text, children)."""
    blocks = []
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data,
                                                           offset)
        if length == 0 or offset + length > end:
            raise PeError(f"a version block at {offset:#x} has a bad length")
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
            if key_end >= offset + length:
                raise PeError(f"a version key at {offset:#x} has no end")
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        children = _version_blocks(data, children_at, offset + length)
        blocks.append((key, value, bool(is_text), children))
        offset = (offset + length + 3) & ~3
    return blocks


def version_info(data):
    """A version resource as (file version, product version, strings): the
    versions as four numbers each, the strings of every string table."""
    blocks = _version_blocks(data, 0, len(data))
    if not blocks or blocks[0][0] != "VS_VERSION_INFO":
        raise PeError("no VS_VERSION_INFO block")
    _, fixed, _, children = blocks[0]
    if len(fixed) < 52 or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise PeError("the fixed file information is missing")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from(
        "<4I", fixed, 8)

    def quad(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    for key, _, _, tables in children:
        if key != "StringFileInfo":
            continue
        for _, _, _, entries in tables:
            for name, value, _, _ in entries:
                strings[name] = value.decode("utf-16-le").rstrip("\0")
    return quad(file_ms, file_ls), quad(product_ms, product_ls), strings
