// Turns the registered open command and the launcher's own path into the
// environment's command line. Pure text work: no registry, no files.
#pragma once

#include <string>

// The folder part of launcherPath up to and including its last backslash.
// Only the backslash separates. A path without any backslash gives "".
std::string LauncherFolder(const std::string& launcherPath);

// registeredCommand verbatim, a blank, the quoted project path beside the
// launcher, then LaunchSwitches. Nothing is trimmed, expanded or escaped.
std::string ComposeCommandLine(const std::string& registeredCommand,
                               const std::string& launcherPath);
