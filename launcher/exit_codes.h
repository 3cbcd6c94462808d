// The program's exit codes, all in one place. Kept exactly: scripts and
// management tools that start courses test them.
#pragma once

// The environment started, then ended, whatever its own exit code.
inline constexpr int ExitCodeEnvironmentEnded = 0;
// The error box ended the program: a registry value that holds no text or
// could not be fetched, a fault, or memory run out.
inline constexpr int ExitCodeFatalError = 1;
// Nothing was started: the key missing or not opened for the existence test
// (after the notice), the key or its value unreadable, a command that names
// no program, a line too long or uncountable, or a failed start.
inline constexpr int ExitCodeNotStarted = 2;
