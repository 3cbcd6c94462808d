#!/usr/bin/env python3
"""The tests' own spelling of the kept facts (kept_contract.txt beside this
file), for the Python checks, and the maker of its forms for the other
languages:

  kept_contract.py header KEPT_CONTRACT.H     the C++ tests' header
  kept_contract.py cmd KEPT_CONTRACT.CMD      run-tests.cmd's batch file

Importing it reads the file and sets one name a fact, the fact's name in
capitals split at its words (OpenCommandKey: OPEN_COMMAND_KEY), and the
forms made from them (FILE_TYPE_KEY, OPEN_COMMAND_KEY_NAME, ...). A file
that lacks a fact, has one twice, names one unknown or gives one in a wrong
form is refused, with its line.
"""
import os
import re
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "kept_contract.txt")

# Each fact, and the form its value must have.
TEXT = re.compile(r"\S(?:.*\S)?$")
HEX_LIST = re.compile(r"0x[0-9a-fA-F]+(?: 0x[0-9a-fA-F]+)*$")
NUMBER = re.compile(r"[0-9]+$")
FORMS = {
    "OpenCommandRoot": re.compile(r"(?:HKLM|HKCU)$"),
    "OpenCommandKey": re.compile(r"[^\\\s][^%\"]*\\Shell\\[^%\"]*\\$"),
    "ProjectFileName": re.compile(r"[^\\\s%\"][^%\"]*[^\\\s%\"]$"),
    "LaunchSwitches": re.compile(r"/\S+(?: /\S+)*$"),
    "KeyExistenceRights": HEX_LIST,
    "KeyReadingRights": HEX_LIST,
    "ExitCodeEnvironmentEnded": NUMBER,
    "ExitCodeFatalError": NUMBER,
    "ExitCodeNotStarted": NUMBER,
    "DownloadPageAddress": re.compile(r"http://<host>/\S*$"),
    "DownloadHostPattern": TEXT,
    "ReservedHostPattern": TEXT,
}
ROOT_HANDLES = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER"}


class ContractError(Exception):
    pass


def words(name):
    """OpenCommandKey as OPEN_COMMAND_KEY; the shell's names are these in
    small letters (tests/contract/kept-contract.bash splits them alike)."""
    return re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", name).upper()


def parse(text):
    """The facts of a contract file's text, by name; raises ContractError."""
    facts = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.rstrip()
        if not line or line.startswith("#"):
            continue
        name, _, value = line.partition(" ")
        value = value.strip()
        if name not in FORMS:
            raise ContractError(f"line {number}: {name}: no such fact")
        if name in facts:
            raise ContractError(f"line {number}: {name} given twice")
        if not FORMS[name].match(value):
            raise ContractError(f"line {number}: {name}: {value!r} is not "
                                "of its form")
        facts[name] = value
    missing = [name for name in FORMS if name not in facts]
    if missing:
        raise ContractError(f"lacks {', '.join(missing)}")
    for name in ("DownloadHostPattern", "ReservedHostPattern"):
        try:
            re.compile(facts[name])
        except re.error as error:
            raise ContractError(f"{name}: {error}") from None
    return facts


def derived(facts):
    """Every name the languages read: the facts, and the forms made of them."""
    key = facts["OpenCommandKey"]
    root = facts["OpenCommandRoot"]
    names = {words(name): value for name, value in facts.items()}
    names["FILE_TYPE_KEY"] = key.split("\\Shell\\", 1)[0]
    names["OPEN_COMMAND_KEY_NAME"] = root + "\\" + key.rstrip("\\")
    names["FILE_TYPE_KEY_NAME"] = root + "\\" + names["FILE_TYPE_KEY"]
    return names


def read(path=SOURCE):
    with open(path, encoding="utf-8") as f:
        return derived(parse(f.read()))


def download_page_address(host):
    """The download page's address for host."""
    return DOWNLOAD_PAGE_ADDRESS.replace("<host>", host)


def c_text(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def c_pattern(value):
    """value as an ECMAScript pattern that matches it alone, as a literal."""
    return c_text(re.sub(r"([\\^$.|?*+()\[\]{}])", r"\\\1", value))


TEXT_NAMES = ["OPEN_COMMAND_ROOT", "OPEN_COMMAND_KEY", "OPEN_COMMAND_KEY_NAME",
              "FILE_TYPE_KEY", "FILE_TYPE_KEY_NAME", "PROJECT_FILE_NAME",
              "LAUNCH_SWITCHES", "DOWNLOAD_PAGE_ADDRESS"]


def header(names):
    out = ["// Made at build time from tests/contract/kept_contract.txt by",
           "// tests/contract/kept_contract.py: edit the text, not this. The",
           "// tests' own spelling of the kept facts, apart from the product's.",
           "#pragma once", "", "#include <cstdint>", "",
           "// Texts, as literals that join others (L\"\" before one for UTF-16),",
           "// and as std::regex patterns that match them alone."]
    for name in TEXT_NAMES:
        out.append(f"#define KEPT_{name} {c_text(names[name])}")
        out.append(f"#define KEPT_{name}_PATTERN {c_pattern(names[name])}")
    before, after = names["DOWNLOAD_PAGE_ADDRESS"].split("<host>", 1)
    out += ["", "// The download page's address for a host given as a literal.",
            f"#define KEPT_DOWNLOAD_PAGE_ADDRESS_OF(host) {c_text(before)} host "
            f"{c_text(after)}"]
    out += ["", "// The root's predefined handle, for the Windows tests.",
            f"#define KEPT_OPEN_COMMAND_ROOT_HANDLE "
            f"{ROOT_HANDLES[names['OPEN_COMMAND_ROOT']]}", ""]
    for name in ("EXIT_CODE_ENVIRONMENT_ENDED", "EXIT_CODE_FATAL_ERROR",
                 "EXIT_CODE_NOT_STARTED"):
        constant = "Kept" + name.title().replace("_", "")
        out.append(f"inline constexpr std::uint32_t {constant} = "
                   f"{names[name]};")
    out.append("inline constexpr std::uint32_t KeptKeyExistenceRights = "
               f"{names['KEY_EXISTENCE_RIGHTS']};")
    reading = ", ".join(names["KEY_READING_RIGHTS"].split())
    out.append(f"inline constexpr std::uint32_t KeptKeyReadingRights[] = "
               f"{{{reading}}};")
    return "\n".join(out) + "\n"


def cmd(names):
    out = ["@rem Made at build time from tests/contract/kept_contract.txt by",
           "@rem tests/contract/kept_contract.py: the tests' kept facts."]
    for name in ("OPEN_COMMAND_ROOT", "OPEN_COMMAND_KEY_NAME", "FILE_TYPE_KEY",
                 "FILE_TYPE_KEY_NAME", "PROJECT_FILE_NAME", "LAUNCH_SWITCHES"):
        value = names[name]
        if any(letter in value for letter in '%"\r\n'):
            raise ContractError(f"{name}: {value!r} holds what cmd expands")
        out.append(f'@set "kept_{name.lower()}={value}"')
    return "\r\n".join(out) + "\r\n"


MAKERS = {"header": (header, "ascii", "\n"), "cmd": (cmd, "ascii", "")}


def main(argv):
    if len(argv) != 3 or argv[1] not in MAKERS:
        print("usage: kept_contract.py header|cmd OUTPUT", file=sys.stderr)
        return 2
    maker, encoding, newline = MAKERS[argv[1]]
    try:
        made = maker(read())
    except ContractError as error:  # what cmd cannot carry
        print(f"{SOURCE}: {error}", file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding=encoding, newline=newline) as out:
        out.write(made)
    return 0


# A file that is refused ends whatever imports this, naming the fault.
try:
    globals().update(read())
except ContractError as error:
    raise SystemExit(f"{SOURCE}: {error}") from None

if __name__ == "__main__":
    sys.exit(main(sys.argv))
