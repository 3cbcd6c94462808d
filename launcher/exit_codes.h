// The program's exit codes, all in one place. Kept exactly: scripts and
// management tools that start courses test them.
#pragma once

inline constexpr int ExitCodeEnvironmentEnded = 0;  // started, then ended
inline constexpr int ExitCodeFatalError = 1;        // after the error box
inline constexpr int ExitCodeNotStarted = 2;  // missing, empty or failed start
