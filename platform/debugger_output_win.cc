#include <windows.h>

#include "platform/debugger_line.h"
#include "platform/debugger_output.h"

void TellDebugger(const std::string& programName, const std::string& message) {
  // In ANSI, as the messages come: a debugger of any age reads it so.
  std::string line;
  AppendDebuggerLine(line, programName.c_str(), message.c_str());
  OutputDebugStringA(line.c_str());
}
