#include "platform/debugger_output_win.h"

#include <windows.h>

#include "platform/debugger_line.h"

void WriteDebuggerLine(const char* programName, const char* message,
                       const char* reason) {
  // In ANSI, as the messages come: a debugger of any age reads it so.
  const UINT codePage = GetACP();
  const auto characterBytes = [codePage](char c) {
    return CharacterBytes(codePage, c,
                          IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE);
  };
  const auto write = [](const char* piece) { OutputDebugStringA(piece); };
  DebuggerLinePieces<DebuggerPieceBytes, decltype(characterBytes),
                     decltype(write)>
      line(characterBytes, write);
  AppendDebuggerLine(line, programName, message, reason);
}
