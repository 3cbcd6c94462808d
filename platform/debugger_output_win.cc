#include <windows.h>

#include "platform/ansi_text.h"
#include "platform/debugger_line.h"
#include "platform/debugger_output.h"
#include "platform/module_path.h"

void TellDebugger(const std::string& message) {
  // In ANSI, as the messages come: a debugger of any age reads it so.
  OutputDebugStringA(
      DebuggerLine(SpellInAnsi(FileNameOf(OwnProgramPath())).Text, message)
          .c_str());
}
