// The launcher's whole run: look the environment up, tell the user when it
// is missing, start it on the project beside the launcher and wait for it.
#pragma once

#include <string>

// Exit codes, kept exactly: scripts that start courses test them. The error
// box ends the program with ExitCodeFatalError, 1.
inline constexpr int ExitCodeEnvironmentEnded = 0;  // started, then ended
inline constexpr int ExitCodeNotStarted = 2;  // missing, empty or failed start

// "http://<host>/programs/view/"; the host is a build setting.
extern const char DownloadPageAddress[];

// Shown when the environment is not installed. Russian, in code page 1251,
// its two lines split by a bare carriage return; kept exactly.
extern const char InstallNotice[];

// The program entry's sequence; returns the process's exit code. Reads no
// arguments.
int RunLauncher();

// Starts commandLine and, when it started, waits for that process to end and
// closes its handles. Returns whether the start succeeded.
bool RunAndWait(const std::string& commandLine);
