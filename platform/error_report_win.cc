#include <windows.h>

#include <cstdint>

#include "launcher/exit_codes.h"
#include "lean_runtime/lean_program.h"
#include "platform/debugger_line.h"
#include "platform/error_report.h"
#include "platform/fixed_text.h"
#include "platform/module_path.h"

#if defined(_MSC_VER)
#include <intrin.h>
#define NOINLINE __declspec(noinline)
#define RETURN_ADDRESS() _ReturnAddress()
#else
#define NOINLINE __attribute__((noinline))
#define RETURN_ADDRESS() __builtin_return_address(0)
#endif

namespace {

// Kept exactly, as the class names and the text are.
constexpr wchar_t ErrorBoxTitle[] = L"Application Error";

constexpr DWORD LongestPath = 32768;
constexpr std::size_t LongestReport = LongestPath + 512;
// Up to two bytes a character in a double-byte code page.
constexpr int AnsiBytesPerCharacter = 2;

// Static, neither on the stack nor on the heap: either may be what failed.
ZEROED_AT_LOAD wchar_t modulePath[LongestPath];
ZEROED_AT_LOAD wchar_t programPath[LongestPath];
ZEROED_AT_LOAD char ansiProgramName[AnsiBytesPerCharacter * LongestPath];
ZEROED_AT_LOAD char ansiReport[AnsiBytesPerCharacter * LongestReport];
ZEROED_AT_LOAD FixedText<wchar_t, LongestReport> report;
ZEROED_AT_LOAD FixedText<char, sizeof ansiProgramName + sizeof ansiReport>
    debuggerLine;
bool reporting = false;

// module's full path (the program's for null).
void ReadModulePath(HMODULE module, wchar_t (&path)[LongestPath]) {
  path[0] = L'\0';
  GetModuleFileNameW(module, path, LongestPath);
  path[LongestPath - 1] = L'\0';  // XP leaves a cut path unterminated
}

// text in the ANSI code page, as the other debugger lines spell it.
template <std::size_t Size>
const char* SpellInAnsi(const wchar_t* text, char (&ansi)[Size]) {
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, static_cast<int>(Size),
                          nullptr, nullptr) <= 0)
    ansi[0] = '\0';
  ansi[Size - 1] = '\0';
  return ansi;
}

LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
  const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
  FixedText<char, 40> message;
  AppendText(message, "External exception ");
  AppendHex(message, record.ExceptionCode, 8);
  ReportFatalError(FaultErrorClass, message.c_str(), record.ExceptionAddress);
}

}  // namespace

void ReportFatalError(const char* className, const char* message,
                      const void* address) {
  // A fault while reporting ends the program at once.
  if (reporting) ExitProcess(ExitCodeFatalError);
  reporting = true;
  // The module that holds the address, with the offset from its base; an
  // address that no module holds is given as it is, beside the program.
  // A null address names the program itself to GetModuleHandleExW.
  HMODULE module = nullptr;
  if (!address ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    module = nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t relative =
      module ? at - reinterpret_cast<std::uintptr_t>(module) : at;
  ReadModulePath(module, modulePath);
  AppendErrorReport(report, className, FileNameIn(modulePath), relative,
                    message);

  ReadModulePath(nullptr, programPath);
  AppendDebuggerLine(debuggerLine,
                     SpellInAnsi(FileNameIn(programPath), ansiProgramName),
                     SpellInAnsi(report.c_str(), ansiReport));
  OutputDebugStringA(debuggerLine.c_str());
  MessageBoxW(nullptr, report.c_str(), ErrorBoxTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(ExitCodeFatalError);
}

// Not inlined, so that its return address lies in the code that raised.
NOINLINE void ReportError(const char* className, const char* message) {
  // The call's last byte: a call that never returns may be its caller's
  // last instruction, and its return address the next function's first.
  const auto* returnAddress = static_cast<const char*>(RETURN_ADDRESS());
  ReportFatalError(className, message, returnAddress - 1);
}

void ReportFaultsInTheErrorBox() { SetUnhandledExceptionFilter(ReportFault); }
