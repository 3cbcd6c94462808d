// The program's exit codes, all in one place. Kept exactly: scripts and
// management tools that start courses test them.
#pragma once

#include "platform/error_report.h"

inline constexpr int ExitCodeEnvironmentEnded = 0;  // started, then ended
inline constexpr int ExitCodeFatalError = ErrorReportExitCode;  // the box
inline constexpr int ExitCodeNotStarted = 2;  // missing, empty or failed start
