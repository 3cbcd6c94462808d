// Turns the registered open command and the launcher's own path into the
// environment's command line. Pure text work: no registry, no files.
#pragma once

#include <functional>
#include <string>

#include "platform/ansi_text.h"

// The folder part of launcherPath up to and including its last backslash.
// Only the backslash separates. A path without any backslash gives "".
std::string LauncherFolder(const std::string& launcherPath);
std::wstring LauncherFolder(const std::wstring& launcherPath);

// The ANSI spelling of a UTF-16 text; the short form of an existing folder,
// or "" when it has none.
using AnsiSpeller = std::function<AnsiSpelling(const std::wstring&)>;
using ShortPathFinder = std::function<std::wstring(const std::wstring&)>;

// The launcher's folder as the ANSI command line must carry it to name that
// very folder: its own spelling when the code page spells it exactly, else
// its short form when that is spelled exactly, else its own inexact one.
std::string AnsiLauncherFolder(const std::wstring& launcherPath,
                               const AnsiSpeller& spellInAnsi,
                               const ShortPathFinder& shortPathOf);

// True when the registered command names nothing to run (empty or blanks),
// so that the project path would become the program of the command line.
bool NamesNoProgram(const std::string& registeredCommand);

// registeredCommand verbatim, a blank, the quoted project path in
// launcherFolder (which ends in a backslash or is ""), then LaunchSwitches.
// Nothing is trimmed, expanded or escaped.
std::string ComposeCommandLineInFolder(const std::string& registeredCommand,
                                       const std::string& launcherFolder);

// The same, for the folder of launcherPath.
std::string ComposeCommandLine(const std::string& registeredCommand,
                               const std::string& launcherPath);
