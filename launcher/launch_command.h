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
// very folder, Exact: its own spelling when the code page spells it
// exactly, else its short form when that is spelled exactly. Otherwise not
// Exact: its own Strict spelling, which names no folder, where a near
// letter could name another one beside it. spellInAnsi(text) gives text's
// AnsiSpelling; shortPathOf(folder) the short form of an existing folder,
// the folder itself where the volume makes none, "" when there is none.
template <typename SpellInAnsi, typename ShortPathOf>
AnsiSpelling AnsiLauncherFolder(const WideText& launcherPath,
                                SpellInAnsi spellInAnsi,
                                ShortPathOf shortPathOf) {
  const WideText folder = LauncherFolder(launcherPath);
  AnsiSpelling spelled = spellInAnsi(folder);
  if (spelled.Exact) return spelled;
  // A volume without short names (exFAT, ReFS, NTFS with 8.3 names off)
  // gives the folder back unchanged (GetShortPathNameW's documentation),
  // which is no more exact than before.
  const auto& shortFolder = shortPathOf(folder);
  AnsiSpelling spelledShort = spellInAnsi(shortFolder);
  spelled.Exact = !shortFolder.empty() && spelledShort.Exact;
  // Else the environment will report the project missing.
  spelled.Text = std::move(spelled.Exact ? spelledShort.Text : spelled.Strict);
  return spelled;
}

// True when the registered command names nothing to run (empty or blanks),
// so that the project path would become the program of the command line.
bool NamesNoProgram(const NarrowText& registeredCommand);

// registeredCommand verbatim, a blank, the quoted project path in
// launcherFolder (which ends in a backslash or is ""), then LaunchSwitches.
// Nothing is trimmed, expanded or escaped.
NarrowText ComposeCommandLine(const NarrowText& registeredCommand,
                              const NarrowText& launcherFolder);
