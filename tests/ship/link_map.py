"""Reads the memory map that GNU ld writes with -Map: what each input file
put into each output section, and the symbols it defined there."""

import re
from dataclasses import dataclass, field

_OUTPUT = re.compile(r"^(\.\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+))?\s*$")
_INPUT_ONE_LINE = re.compile(
    r"^ (\.\S+|COMMON)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
_INPUT_NAME = re.compile(r"^ (\.\S+|COMMON)\s*$")
_INPUT_REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
_SYMBOL = re.compile(r"^\s+0x([0-9a-f]+)\s+(\S.*?)\s*$")
_MEMBER = re.compile(r"^(.*?)([^/()]+\.a)\(([^()]+)\)$")


@dataclass
class Contribution:
    output: str  # the output section, such as ".text"
    section: str  # the input section, such as ".text$_Z3Foov"
    address: int
    size: int
    path: str  # the object file, or the archive
    member: str = ""  # the object's name within path's archive
    symbols: list = field(default_factory=list)  # (address, name)

    @property
    def archive(self):
        """The archive's file name, or "" for an object of its own."""
        return self.path.rsplit("/", 1)[-1] if self.member else ""

    @property
    def origin(self):
        """archive(member) or the object's file name, without folders."""
        name = self.path.rsplit("/", 1)[-1]
        return f"{name}({self.member})" if self.member else name


def _contribution(output, section, address, size, place):
    found = _MEMBER.match(place)
    if found:
        return Contribution(output, section, int(address, 16), int(size, 16),
                            found.group(1) + found.group(2), found.group(3))
    return Contribution(output, section, int(address, 16), int(size, 16),
                        place)


def parse(text):
    """The contributions of the map's memory map, in the map's order."""
    start = text.find("Linker script and memory map")
    if start < 0:
        raise ValueError("no memory map in the text")
    contributions = []
    output = None
    pending = None
    for line in text[start:].splitlines():
        found = _OUTPUT.match(line)
        if found:
            output, pending = found.group(1), None
            continue
        if output is None:
            continue
        found = _INPUT_ONE_LINE.match(line)
        if found:
            contributions.append(_contribution(output, *found.groups()))
            pending = None
            continue
        found = _INPUT_NAME.match(line)
        if found:
            pending = found.group(1)
            continue
        found = _INPUT_REST.match(line)
        if found and pending:
            contributions.append(_contribution(output, pending, *found.groups()))
            pending = None
            continue
        found = _SYMBOL.match(line)
        if found and contributions and not found.group(2).startswith("0x"):
            contributions[-1].symbols.append((int(found.group(1), 16),
                                              found.group(2)))
    return contributions


def read_file(path):
    with open(path, encoding="utf-8", errors="replace") as listing:
        return parse(listing.read())
