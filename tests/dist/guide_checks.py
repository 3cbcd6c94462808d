"""What check-dist holds the zip's texts to beyond their form: the notice
the guides quote is start.exe's own, every file they name is named as
shipped, every command they give exists, and the screen and exit code they
give for each case are the outcomes table's.

A guide gives a command on a line of its own, indented by six blanks or
more. Such a line is one of: a line of the notice, a debugger line
("start.exe: ...", and the lines indented deeper under it, which wrap it
for reading), the form of the line start.exe starts ("<command> ...",
wrapped the same way), a line of a folder's layout (a name ending in a
backslash, or a file name), or a command. A command begins with a name from
KNOWN_COMMANDS; a make target it names, indented or in the text, is one of
the Makefile's; reg query names the association key as start.exe reads it;
cmd's start is given an empty title first, or it takes a quoted path for
the title.

A guide gives a case's outcome in the prose just before the case's quoted
debugger line, in the form of OUTCOME_STATEMENTS ("On screen: nothing; exit
code: 2.").
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "contract"))
import kept_contract as kept  # noqa: E402

# The commands a guide may give, and where its reader has each.
KNOWN_COMMANDS = {
    "make": "this project's Makefile (targets checked)",
    "certutil": "Windows 7 and later",
    "Get-FileHash": "PowerShell 4 and later",
    "(Get-FileHash": "PowerShell 4 and later",
    "reg": "Windows XP and later (reg query)",
    "start": "cmd's own command",
    "@echo": "cmd's own command",
    "Unblock-File": "PowerShell 3 and later",
    "Get-ChildItem": "PowerShell 3 and later (piped into Unblock-File)",
    "(Start-Process": "PowerShell 2 and later",
    "echo": "cmd's own command",
    "sha256sum": "Linux (coreutils)",
}
# The names of files a guide may use for its examples only.
EXAMPLE_FILES = {"password.txt"}

DEBUGGER_LINE = re.compile(r"^\S+\.exe: ")
LAYOUT_LINE = re.compile(r"^(?:[^\\/:*?\"<>|]+\\|[\w.-]+\.\w+)$")
MAKE_TARGET = re.compile(r"\bmake (\w+)")
MAKEFILE_RULE = re.compile(r"^([\w.-]+(?: +[\w.-]+)*) *:(?!=)", re.MULTILINE)
# Quoted or not; /reg:32 reads the 32-bit view, as start.exe does.
REG_QUERY = re.compile(r'^reg query ("?)([^" ]+)\1 /ve(?: /reg:32)?$')
CMD_START = re.compile(r'^start "" /wait ')
# Where the notice's one text names the download page, and what that is in
# start.exe.
NOTICE_ADDRESS = "@DOWNLOAD_PAGE_ADDRESS@"
ADDRESS_IN_PROGRAM = b"[A-Za-z0-9.:-]+".join(
    re.escape(piece.encode("ascii"))
    for piece in kept.DOWNLOAD_PAGE_ADDRESS.split("<host>"))
# The key start.exe reads, as reg query and its debugger lines name it.
ASSOCIATION_KEY = kept.OPEN_COMMAND_KEY_NAME


def notice_text(source_dir):
    """The notice's one text, as the build makes start.exe's bytes of it."""
    with open(os.path.join(source_dir, "launcher", "install_notice.txt"),
              encoding="utf-8") as f:
        return f.read()


def program_notice(program, text):
    """The install notice's lines as start.exe shows them, the address
    filled in: start.exe must hold text's lines in code page 1251, split by
    a bare CR and ended by a NUL. None when it holds no such bytes."""
    lines = text[:-1].split("\n") if text.endswith("\n") else text.split("\n")
    pattern = b"(" + ADDRESS_IN_PROGRAM + b")"
    expected = pattern.join(
        re.escape(piece.encode("cp1251"))
        for piece in "\r".join(lines).split(NOTICE_ADDRESS)) + b"\x00"
    found = re.search(expected, program)
    if not found:
        return None
    address = found.group(1).decode("ascii") if found.groups() else ""
    return [line.replace(NOTICE_ADDRESS, address) for line in lines]


def notice_forms(notice):
    """The notice as a guide may quote it: line for line, or with the line
    that names the address broken before it (as tools/pack-dist breaks a
    line too wide for Notepad)."""
    forms = [notice]
    for number, line in enumerate(notice):
        at = line.find("http://")
        if at > 0:
            forms.append(notice[:number] + [line[:at].rstrip(), line[at:]]
                         + notice[number + 1:])
    return forms


def notice_faults(guides, notice):
    """Each guide quotes the notice line for line, as start.exe shows it,
    or in its wrapped form (notice_forms)."""
    if notice is None:
        return ["start.exe: no install notice found in it"]
    faults = []
    for name, text in guides.items():
        lines = [line.strip() for line in text.splitlines()]
        if not any(lines[at:at + len(form)] == form
                   for form in notice_forms(notice)
                   for at in range(len(lines))):
            faults.append(f"{name}: does not quote the notice as start.exe "
                          f"shows it: {notice!r}")
    return faults


def shipped_name_faults(texts, shipped):
    """Every file that the texts name is named as it is in the zip: a bare
    LICENSE for LICENSE.txt is a fault, as is a .txt file not in it."""
    faults = []
    stems = {name[:-len(".txt")]: name for name in shipped
             if name.endswith(".txt")}
    for name, text in texts.items():
        for stem, full in stems.items():
            if re.search(rf"(?<![\w.-]){re.escape(stem)}(?![\w-]|\.txt)", text):
                faults.append(f"{name}: names {stem}, shipped as {full}")
        for named in sorted(set(re.findall(r"(?<![\w.-])[\w-]+\.txt\b", text))):
            if named not in shipped and named not in EXAMPLE_FILES:
                faults.append(f"{name}: names {named}, which is not in the zip")
    return faults


def makefile_targets(source_dir):
    with open(os.path.join(source_dir, "Makefile"), encoding="utf-8") as f:
        rules = MAKEFILE_RULE.findall(f.read())
    return {target for rule in rules for target in rule.split()}


def command_faults(guides, notice, targets, key):
    faults = []
    notice_lines = {line for form in notice_forms(notice or [])
                    for line in form}
    for name, text in guides.items():
        for target in MAKE_TARGET.findall(text):
            if target not in targets:
                faults.append(f"{name}: make {target}: no such target")
        wrapped_at = None  # the indent of the line being wrapped
        for full in text.splitlines():
            indent = len(full) - len(full.lstrip(" "))
            line = full.strip()
            if wrapped_at is not None and indent > wrapped_at and line:
                continue
            wrapped_at = indent if DEBUGGER_LINE.match(line) or \
                line.startswith("<") else None
            if indent < 6 or not line or wrapped_at is not None or \
                    line in notice_lines or LAYOUT_LINE.match(line):
                continue
            command = line.split()[0]
            if command not in KNOWN_COMMANDS:
                faults.append(f"{name}: {line!r}: {command} is no command "
                              "a guide may give")
            elif command == "reg" and (not REG_QUERY.match(line) or
                                       REG_QUERY.match(line).group(2) != key):
                faults.append(f"{name}: {line!r}: not reg query \"{key}\" /ve")
            elif command == "start" and not CMD_START.match(line):
                faults.append(f"{name}: {line!r}: start needs \"\" /wait first")
    return faults


# The outcomes table: docs/behaviour.md's section of that name, one row a
# case: the case, what is on screen, the exit code, the debugger line after
# the program's name, with KEY for the association key.
OUTCOMES_FILE = os.path.join("docs", "behaviour.md")
OUTCOMES_TITLE = "## Outcomes"
TABLE_ROW = re.compile(r"^\| (.+?) \| (.+?) \| (\d+) \| `(.+)` \|$")
# What the table's placeholders stand for in a quoted line.
PLACEHOLDER = re.compile(r"<[^<>]+>|\bN\b")
# How each guide says what is on screen and the exit code, and its words
# for the table's windows.
OUTCOME_STATEMENTS = [
    re.compile(r"On screen: (.+?); exit code: (\d+)\."),
    re.compile(r"На экране: (.+?); код возврата: (\d+)\."),
]
SCREEN_WORDS = {
    "nothing": "nothing", "ничего": "nothing",
    "the notice": "the notice", "сообщение об установке": "the notice",
    'the "Application Error" box': "the box",
    "окно «Application Error»": "the box",
    "the environment": "the environment", "среда": "the environment",
}


def outcome_table(source_dir, key):
    """The table's rows as (case, screen, code, line pattern)."""
    with open(os.path.join(source_dir, OUTCOMES_FILE), encoding="utf-8") as f:
        text = f.read()
    at = text.find("\n" + OUTCOMES_TITLE + "\n")
    if at < 0:
        raise ValueError(f"{OUTCOMES_FILE} has no section {OUTCOMES_TITLE}")
    section = text[at + 1:].split("\n## ", 1)[0]
    rows = []
    for found in map(TABLE_ROW.match, section.splitlines()):
        if not found:
            continue
        case, screen, code, line = found.groups()
        literal = PLACEHOLDER.split(line.replace("KEY", key))
        pattern = re.compile(".+?".join(map(re.escape, literal)))
        rows.append((case, screen, int(code), pattern))
    if not rows:
        raise ValueError(f"{OUTCOMES_FILE}: no rows under {OUTCOMES_TITLE}")
    return rows


def debugger_blocks(text):
    """Each quoted debugger line, unwrapped, after the prose before it:
    (prose, line) pairs, and the prose after the last one."""
    blocks, prose, line, wrapped_at = [], [], None, None
    for full in text.splitlines() + [""]:
        indent = len(full) - len(full.lstrip(" "))
        stripped = full.strip()
        if line is not None and indent > wrapped_at and stripped:
            line.append(stripped)
            continue
        if line is not None:
            blocks.append((" ".join(prose), " ".join(line)))
            prose, line = [], None
        if indent >= 6 and DEBUGGER_LINE.match(stripped):
            line, wrapped_at = [stripped], indent
        elif indent < 6:
            prose.append(stripped)
    return blocks, " ".join(prose)


def outcome_faults(guides, table):
    """Each screen and exit code a guide gives for a case, in the form of
    OUTCOME_STATEMENTS just before the case's quoted debugger line, is the
    table's; every quoted debugger line is one of the table's; every case
    of the table is given."""
    faults = []
    for name, text in guides.items():
        blocks, rest = debugger_blocks(text)
        given = set()
        for prose, line in blocks:
            said = DEBUGGER_LINE.sub("", line, count=1)
            rows = [row for row in table if row[3].fullmatch(said)]
            statements = [found for statement in OUTCOME_STATEMENTS
                          for found in statement.finditer(prose)]
            if not rows:
                faults.append(f"{name}: {line!r} is no debugger line of the "
                              "outcomes table")
                continue
            if not statements:
                continue
            statements.sort(key=lambda found: found.start())
            *earlier, last = statements
            faults += [f"{name}: {found.group(0)!r} before no debugger line"
                       for found in earlier]
            screen = SCREEN_WORDS.get(last.group(1), last.group(1))
            if not any(row[1] == screen and row[2] == int(last.group(2))
                       for row in rows):
                faults.append(
                    f"{name}: {last.group(0)!r} before {line[:70]!r}...: the "
                    f"outcomes table gives {rows[0][1]}, exit code "
                    f"{rows[0][2]} ({rows[0][0]})")
            given.update(row[0] for row in rows)
        faults += [f"{name}: {found.group(0)!r} before no debugger line"
                   for statement in OUTCOME_STATEMENTS
                   for found in statement.finditer(rest)]
        faults += [f"{name}: gives no outcome for the case {case!r}"
                   for case, _, _, _ in table if case not in given]
    return faults


# What both guides must name alike, however each words it: addresses,
# commands, settings, the registry key, the switches, file names.
LITERALS = re.compile(
    r"https?://[\w.:/@-]*[\w/]|\bmake \w+|(?:SIGN|LAUNCHER|CMAKE)_[A-Z_]+"
    r"|HKEY_[A-Z_]+(?:\\\w+)+|/No\w+|/run\b|\b[\w-]+\.(?:txt|prj|exe|p12)\b"
    r"|certutil -hashfile [\w.]+ \w+|Get-FileHash|OutputDebugString|DebugView"
    r"|Application Error|\bE[A-Z][A-Za-z]+(?:Error|Exception|Memory)\b|%1")
# Names a guide may use for its own examples only.
EXAMPLE_NAMES = re.compile(r"^(?:Physics|Физика|ФИЗИКА|PHYSICS|env)\.exe$")
SECTION_UNDERLINE = re.compile(r"^-+$")


def literals(text):
    return {literal for literal in LITERALS.findall(text)
            if not EXAMPLE_NAMES.match(literal)}


def sections(text):
    """The guide's parts, each a (title, lines) pair: a title is a line
    underlined with dashes, and the lines before the first are the part
    titled ''."""
    lines = text.splitlines()
    parts, title, body = [], "", []
    for number, line in enumerate(lines):
        if number + 1 < len(lines) and SECTION_UNDERLINE.match(
                lines[number + 1]) and line.strip():
            parts.append((title, body))
            title, body = line, []
        elif not (SECTION_UNDERLINE.match(line) and number > 0
                  and body == [] and title):
            body.append(line)
    return parts + [(title, body)]


def section_shape(lines):
    """What a part of one guide must share with the same part of the
    other: its topics (lines at the margin with indented lines under them),
    its quoted debugger lines, its commands and what it names."""
    blocks, _ = debugger_blocks("\n".join(lines))
    topics = sum(1 for line, after in zip(lines, lines[1:])
                 if line[:1].strip() and after.startswith("  "))
    commands = sum(1 for line in lines if line.startswith("      ")
                   and line.strip().split()[0] in KNOWN_COMMANDS)
    return topics, len(blocks), commands, literals("\n".join(lines))


def section_faults(guides):
    """The guides' parts, one for one in the same order, each with as many
    topics, quoted debugger lines and commands as its counterpart, naming
    the same addresses, commands, settings and files."""
    (first, first_text), (second, second_text) = guides.items()
    first_parts, second_parts = sections(first_text), sections(second_text)
    if len(first_parts) != len(second_parts):
        return [f"{first} has {len(first_parts) - 1} parts, {second} "
                f"{len(second_parts) - 1}: "
                f"{[title for title, _ in first_parts[1:]]} against "
                f"{[title for title, _ in second_parts[1:]]}"]
    faults = []
    kinds = ("topics", "quoted debugger lines", "commands")
    for (title, lines), (other_title, other_lines) in zip(first_parts,
                                                          second_parts):
        shape, other = section_shape(lines), section_shape(other_lines)
        where = f"{first}'s part {title!r} and {second}'s {other_title!r}"
        faults += [f"{where}: {count} {kind} against {other_count}"
                   for kind, count, other_count in zip(kinds, shape, other)
                   if count != other_count]
        if shape[3] != other[3]:
            faults.append(f"{where}: only {first}'s names "
                          f"{sorted(shape[3] - other[3])}, only {second}'s "
                          f"{sorted(other[3] - shape[3])}")
    return faults


# A crash address quoted as start.exe writes it: it moves with every build.
CRASH_ADDRESS = re.compile(r"\bin module \S+ at ([0-9A-Fa-f]{4,})\b")


def crash_address_faults(guides):
    """No guide quotes a crash address by its number: it is the offset in
    one build of start.exe, so a guide writes a placeholder in its place."""
    return [f"{name}: the crash address {found.group(1)} is written by hand; "
            "it moves with each build (write <address>)"
            for name, text in guides.items()
            for found in CRASH_ADDRESS.finditer(text)]


QUICK_START_LINES = 30


def quick_start_faults(guides):
    """Each guide's first QUICK_START_LINES lines give the course folder's
    layout: start.exe beside main\\, and main.prj under main\\."""
    faults = []
    for name, text in guides.items():
        lines = [line.rstrip() for line in
                 text.lstrip("\ufeff").splitlines()[:QUICK_START_LINES]]
        found = any(
            lines[at].strip() == "main\\" and at + 1 < len(lines)
            and lines[at + 1].strip() == "main.prj"
            and len(lines[at + 1]) - len(lines[at + 1].lstrip())
            > len(lines[at]) - len(lines[at].lstrip())
            and "start.exe" in (line.strip() for line in lines[:at])
            for at in range(len(lines)))
        if not found:
            faults.append(f"{name}: its first {QUICK_START_LINES} lines give "
                          "no course folder with start.exe and main\\main.prj")
    return faults



# What a guide quotes of the kept facts (tests/contract/kept_contract.txt):
# a registry key, root long or short; a quoted project path and the
# switches after it, wrapped or not, all of them or the first few and
# "..." (a file named alone is the project's file); an http address of the download host or a placeholder for it.
REGISTRY_KEY = re.compile(r"\b(HKEY_[A-Z_]+|HK[A-Z]{2})((?:\\[\w.{}-]+)+)")
PROJECT_AND_SWITCHES = re.compile(
    r'"([^"\n]*\.prj)"((?:\s+/\w+)*)(\s+\.\.\.)?')
ADDRESS = re.compile(r"http://([^/\s]+)(\S*)")
ROOT_NAMES = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER"}


def kept_fact_faults(guides, host):
    """Each key a guide names is the kept one; each quoted project path ends
    in the kept project file and is followed by the kept switches; each
    address of host, or of a <placeholder>, is the kept download page's."""
    root, path = kept.OPEN_COMMAND_KEY_NAME.split("\\", 1)
    keys = {f"{root}\\{path}", f"{ROOT_NAMES[root]}\\{path}"}
    switches = kept.LAUNCH_SWITCHES.split()
    faults = []
    for name, text in guides.items():
        for found in REGISTRY_KEY.finditer(text):
            if found.group(0) not in keys:
                faults.append(f"{name}: names the key {found.group(0)}, not "
                              f"{kept.OPEN_COMMAND_KEY_NAME}")
        for found in PROJECT_AND_SWITCHES.finditer(text):
            project, given, cut = found.groups()
            if "\\" not in project:  # the file named alone, in the prose
                if project != kept.PROJECT_FILE_NAME.rsplit("\\", 1)[-1]:
                    faults.append(f"{name}: the project {project!r} is not "
                                  f"{kept.PROJECT_FILE_NAME}")
                continue
            if not project.endswith("\\" + kept.PROJECT_FILE_NAME):
                faults.append(f"{name}: the project {project!r} is not "
                              f"{kept.PROJECT_FILE_NAME}")
            given = given.split()
            if given != switches[:len(given)] if cut else given != switches:
                faults.append(f"{name}: the switches {' '.join(given)}"
                              f"{' ...' if cut else ''} after {project!r} "
                              f"are not {kept.LAUNCH_SWITCHES}")
        for found in ADDRESS.finditer(text):
            address = found.group(0).rstrip(".,;:)»")
            if found.group(1) == host or found.group(1).startswith("<") or \
                    found.group(1) == "@DOWNLOAD_HOST@":
                expected = kept.download_page_address(found.group(1))
                if address != expected:
                    faults.append(f"{name}: the address {address} is not "
                                  f"{expected}")
    return faults


def exit_code_faults(table):
    """The outcomes table gives each screen its kept exit code: 0 once the
    environment has run, 1 after the error box, 2 when nothing started."""
    codes = {"the environment": int(kept.EXIT_CODE_ENVIRONMENT_ENDED),
             "the box": int(kept.EXIT_CODE_FATAL_ERROR),
             "the notice": int(kept.EXIT_CODE_NOT_STARTED),
             "nothing": int(kept.EXIT_CODE_NOT_STARTED)}
    return [f"{OUTCOMES_FILE}: {case!r}: exit code {code}, kept is "
            f"{codes.get(screen)} for {screen}"
            for case, screen, code, _ in table if codes.get(screen) != code]
