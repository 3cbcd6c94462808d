// One line for a debugger, such as a support person's log viewer, about
// something the user is not shown.
#pragma once

#include <string>

// "<programName>: <message>" and a line feed. Line breaks in message become
// blanks, so that it stays one line; trailing ones are dropped.
std::string DebuggerLine(const std::string& programName,
                         const std::string& message);
