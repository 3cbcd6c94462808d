// The report of a fatal error, as the program's runtime gives it: a
// task-modal "Application Error" box, then the exit code the program set
// (ReportFaultsInTheErrorBox).
#pragma once

#include <cstdint>

// The classes the box names for the runtime's own errors; a program names
// its own (the launcher's: launcher/open_command_lookup.h). Kept exactly:
// those who support the machines search for them.
inline constexpr char FaultErrorClass[] = "EExternalException";
inline constexpr char OutOfMemoryErrorClass[] = "EOutOfMemory";
inline constexpr char RangeErrorClass[] = "ERangeError";

// Appends value in upper-case hex, at least minimumDigits digits.
template <typename Text>
void AppendHex(Text& text, std::uintptr_t value, int minimumDigits) {
  char digits[2 * sizeof value];
  int count = 0;
  do {
    digits[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0 || count < minimumDigits);
  while (count > 0) text.push_back(digits[--count]);
}

// Appends text up to its NUL, character by character: ASCII into a text of
// any width, or a module name of the text's own width.
template <typename Text, typename Char>
void AppendText(Text& report, const Char* text) {
  for (; *text; ++text) report.push_back(*text);
}

// Appends "Exception <class> in module <module> at <address>.\r\n
// <message>[.]\r\n", the address as at least eight upper-case hex digits
// and the full stop added unless the message already ends in one. Kept
// exactly: those who support the machines search for these words.
template <typename Text, typename ModuleChar>
void AppendErrorReport(Text& report, const char* className,
                       const ModuleChar* moduleName,
                       std::uintptr_t relativeAddress, const char* message) {
  AppendText(report, "Exception ");
  AppendText(report, className);
  AppendText(report, " in module ");
  AppendText(report, moduleName);
  AppendText(report, " at ");
  AppendHex(report, relativeAddress, 8);
  AppendText(report, ".\r\n");
  AppendText(report, message);
  const char* last = message;
  while (*last && last[1]) ++last;
  if (*last != '.') report.push_back('.');
  AppendText(report, "\r\n");
}
