// Everything that passes between the launcher and the separately installed
// environment: where it registers itself, where the project lies, and the
// switches it is started with. The tests hold the launcher to their own
// spelling of these (tests/contract/kept_contract.txt), never read from
// here: a change is made in both.
#pragma once

// Default value of this key under HKEY_LOCAL_MACHINE (the lookup's root,
// OpenCommandRoot in launcher/open_command_lookup.h): the environment's open
// command. Handed to the registry as is, closing backslash included. Kept
// exactly: the environment's set-up writes this key.
inline constexpr char OpenCommandKey[] =
    "SOFTWARE\\Classes\\OrlavinFile\\Shell\\open\\command\\";

// The project, relative to the launcher's folder. Kept exactly: courses are
// laid out so.
inline constexpr char ProjectFileName[] = "main\\main.prj";

// Appended after the quoted project path; the leading blank is part of it.
// Kept exactly, order and letter case too: the environment reads them.
inline constexpr char LaunchSwitches[] =
    " /NoTitle /NoMenu /NoStatus /NoTools /run";
