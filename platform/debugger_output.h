// Writes to whatever debugger listens; without one, nothing happens.
#pragma once

#include <string>

#if defined(_WIN32)
// Writes DebuggerLine of the program's file name and message. Nothing goes
// to disk, the registry or the screen.
void TellDebugger(const std::string& message);
#endif
