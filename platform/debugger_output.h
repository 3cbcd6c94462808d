// Writes to whatever debugger listens; without one, nothing happens.
#pragma once

#include <string>

#if defined(_WIN32)
// Writes AppendDebuggerLine's line of programName, the program's file name
// in ANSI, and message. Nothing goes to disk, the registry or the screen.
void TellDebugger(const std::string& programName, const std::string& message);
#endif
