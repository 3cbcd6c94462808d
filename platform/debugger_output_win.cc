#include "platform/debugger_output_win.h"

#include <windows.h>

#include "platform/debugger_line.h"

void WriteDebuggerLine(const char* programName, const char* message,
                       const char* reason) {
  // In ANSI, as the messages come: a debugger of any age reads it so.
  const auto isLeadByte = [](char c) {
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
  };
  const auto write = [](const char* piece) { OutputDebugStringA(piece); };
  DebuggerLinePieces<DebuggerPieceBytes, decltype(isLeadByte), decltype(write)>
      line(isLeadByte, write);
  AppendDebuggerLine(line, programName, message, reason);
}
