/*
 * Builds a debugger's line, folding line breaks as it copies the message.
 */
#include "platform/debugger_line.h"

std::string DebuggerLine(const std::string& programName,
                         const std::string& message) {
  std::string line = programName + ": ";
  bool afterBreak = false;
  for (const char c : message) {
    const bool lineBreak = c == '\r' || c == '\n';
    if (lineBreak && !afterBreak) line += ' ';
    if (!lineBreak) line += c;
    afterBreak = lineBreak;
  }
  // Drops the blank that a trailing run of breaks left.
  if (afterBreak) line.pop_back();
  return line + '\n';
}
