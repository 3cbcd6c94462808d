// Ends in the error box the ways start.exe can besides the registry error,
// for the tests to read the box: built and linked as start.exe is, with
// its error report and its replacements of the C++ library's helpers.
//   error_report_probe fault-in-library | fault-at-null | out-of-memory |
//                      range-check
#include <windows.h>

#include <new>
#include <string>

#include "lean_runtime/lean_program.h"
#include "platform/error_report.h"

namespace {

using MoveMemoryFunction = void*(__cdecl*)(void*, const void*, std::size_t);

// A write through a null pointer inside a system library.
void FaultInALibrary() {
  const auto moveMemory =
      reinterpret_cast<MoveMemoryFunction>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "memmove")));
  static const char text[] = "text";
  if (moveMemory) moveMemory(nullptr, text, sizeof text);
}

// A call through a null pointer: no module holds the faulting address.
void FaultAtNull() {
  void (*volatile nowhere)() = nullptr;
  // cppcheck-suppress nullPointer
  nowhere();  // NOLINT(clang-analyzer-core.CallAndMessage): the fault
}

// More than a 32-bit process can have in one piece.
void RunOutOfMemory() {
  void* volatile memory = operator new(0x7FFF0000u);
  static_cast<void>(memory);
}

void FailARangeCheck() {
  const std::string empty;
  // cppcheck-suppress containerOutOfBounds
  volatile char c = empty.at(5);  // the failed check
  static_cast<void>(c);
}

// Whether the command line ends in mode; no C library here to search it.
bool Asks(const std::wstring& line, const wchar_t* mode) {
  const std::wstring wanted = std::wstring(L" ") + mode;
  return line.size() >= wanted.size() &&
         line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
}

}  // namespace

LEAN_PROGRAM_ENTRY StartLauncher() {
  ReportFaultsInTheErrorBox();
  const std::wstring line = GetCommandLineW();
  if (Asks(line, L"fault-in-library")) FaultInALibrary();
  if (Asks(line, L"fault-at-null")) FaultAtNull();
  if (Asks(line, L"out-of-memory")) RunOutOfMemory();
  if (Asks(line, L"range-check")) FailARangeCheck();
  ExitProcess(0);  // nothing failed
}
