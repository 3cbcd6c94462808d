// The system's reason for an error code as start.exe's debugger lines give
// it, spelled here on its own so that a change of the launcher's shows.
#pragma once

#include <windows.h>

#include <string>

// Returns the system's text for code in the ANSI code page, in the user's
// language where the system has it, without the line break and blanks it
// ends in; "" when the system has none.
inline std::string SystemText(DWORD code) {
  char text[512] = "";
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, text, sizeof text, nullptr);
  std::string trimmed(text, length);
  trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
  return trimmed;
}

// Returns "error <code>: <SystemText>", or "error <code>" when the system
// has no text for it.
inline std::string SystemReason(DWORD code) {
  const std::string text = SystemText(code);
  return "error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}
