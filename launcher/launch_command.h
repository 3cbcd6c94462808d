// Turns the registered open command and the launcher's own path into the
// environment's command line. Pure text work: no registry, no files.
#pragma once

#include <utility>

#include "platform/ansi_text.h"
#include "text/growing_text.h"

// The folder part of launcherPath up to and including its last backslash.
// Only the backslash separates. A path without any backslash gives "".
WideText LauncherFolder(const WideText& launcherPath);

// The launcher's folder as the ANSI command line must carry it to name that
// very folder: its own spelling when the code page spells it exactly, else
// its short form when that is spelled exactly, else its own inexact one.
// spellInAnsi(text) gives text's AnsiSpelling; shortPathOf(folder) the short
// form of an existing folder, or "" when it has none.
template <typename SpellInAnsi, typename ShortPathOf>
NarrowText AnsiLauncherFolder(const WideText& launcherPath,
                              SpellInAnsi spellInAnsi,
                              ShortPathOf shortPathOf) {
  const WideText folder = LauncherFolder(launcherPath);
  AnsiSpelling own = spellInAnsi(folder);
  if (own.Exact) return std::move(own.Text);
  // A near letter would name another folder, a default character none.
  const auto& shortFolder = shortPathOf(folder);
  if (!shortFolder.empty()) {
    AnsiSpelling spelledShort = spellInAnsi(shortFolder);
    if (spelledShort.Exact) return std::move(spelledShort.Text);
  }
  // No spelling names it; the environment will report the missing project.
  return std::move(own.Text);
}

// True when the registered command names nothing to run (empty or blanks),
// so that the project path would become the program of the command line.
bool NamesNoProgram(const NarrowText& registeredCommand);

// registeredCommand verbatim, a blank, the quoted project path in
// launcherFolder (which ends in a backslash or is ""), then LaunchSwitches.
// Nothing is trimmed, expanded or escaped.
NarrowText ComposeCommandLine(const NarrowText& registeredCommand,
                              const NarrowText& launcherFolder);
