#include <windows.h>

#include "platform/debugger_line.h"
#include "platform/debugger_output.h"
#include "platform/module_path.h"

void TellDebugger(const std::string& message) {
  OutputDebugStringA(
      DebuggerLine(FileNameOf(OwnProgramPath()), message).c_str());
}
