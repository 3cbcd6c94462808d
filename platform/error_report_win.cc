#include "platform/error_report_win.h"

#include <windows.h>

#include <cstdint>

#include "lean_runtime/lean_program.h"
#include "lean_runtime/program_hooks.h"
#include "platform/ansi_text_win.h"
#include "platform/debugger_output_win.h"
#include "platform/kernel32_function_win.h"
#include "platform/module_path.h"
#include "text/fixed_text.h"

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

// GetModuleFileNameW's longest path, its NUL included.
constexpr DWORD LongestPath = 32768;
// A file name is at most 255 units; the pattern and the longest message
// ("External exception " and eight hex digits) take well under the rest.
constexpr std::size_t LongestReport = 1024;
constexpr std::size_t LongestFileName = 256;  // 255 units and the NUL
// A UTF-16 unit takes at most three bytes in any ANSI code page (UTF-8).
constexpr std::size_t AnsiBytesPerUnit = 3;

// Static, neither on the stack nor on the heap: either may be what failed.
// The longest path there is: the faulting module's, then the program's.
ZEROED_AT_LOAD wchar_t path[LongestPath];
// The pattern around a file name and a message.
ZEROED_AT_LOAD FixedText<wchar_t, LongestReport> report;
// The same, three bytes a unit at most, for the debugger line.
ZEROED_AT_LOAD char ansiReport[AnsiBytesPerUnit * LongestReport];
// The program's file name, three bytes a unit at most.
ZEROED_AT_LOAD char ansiProgramName[AnsiBytesPerUnit * LongestFileName];
// What the process exits with after the box, as the program set it.
ZEROED_AT_LOAD UINT errorBoxExitCode;
// The id of the thread that reports; 0 until one does.
ZEROED_AT_LOAD volatile LONG reportingThread;
// The thread that reports a stack overflow, made suspended at start-up: the
// overflowed thread may have a few hundred bytes of stack left, too few to
// make a thread (CreateThread takes about 500 under Wine), enough to resume
// one. Held until the process ends.
ZEROED_AT_LOAD HANDLE overflowReporter;
// What it reports: the record lies on the overflowed thread's stack, and
// that thread waits for the end.
ZEROED_AT_LOAD const EXCEPTION_RECORD* volatile overflowRecord;

// The room the overflowed thread keeps for the filter, where the system
// can keep it (SetThreadStackGuarantee: not on XP; Wine takes the call but
// keeps one page whatever it is asked): the dispatch, the filter and the
// call that resumes the reporter, with room to spare.
constexpr ULONG OverflowStackGuarantee = 16 * 1024;
using SetThreadStackGuaranteeFunction = BOOL(WINAPI*)(PULONG);

// A test build defines LAUNCHER_WITHOUT_STACK_GUARANTEE, so that it runs as
// on a system without the function.
SetThreadStackGuaranteeFunction LookUpSetThreadStackGuarantee() {
#if defined(LAUNCHER_WITHOUT_STACK_GUARANTEE)
  return nullptr;
#else
  return Kernel32Function<SetThreadStackGuaranteeFunction>(
      "SetThreadStackGuarantee");
#endif
}

// module's full path (the program's for null).
void ReadModulePath(HMODULE module) {
  path[0] = L'\0';
  GetModuleFileNameW(module, path, LongestPath);
  path[LongestPath - 1] = L'\0';  // XP leaves a cut path unterminated
}

// Lets one thread report. Another that comes while it does waits for it
// to end the process; the reporting thread coming again (a fault in the
// report) ends the process at once.
void ClaimTheReport() {
  const auto self = static_cast<LONG>(GetCurrentThreadId());
  const LONG owner = InterlockedCompareExchange(&reportingThread, self, 0);
  if (owner == 0) return;
  if (owner == self) ExitProcess(errorBoxExitCode);
  for (;;) Sleep(INFINITE);
}

[[noreturn]] void ReportFaultHere(const EXCEPTION_RECORD& record) {
  FixedText<char, 40> message;
  AppendText(message, "External exception ");
  AppendHex(message, record.ExceptionCode, 8);
  ReportFatalError(FaultErrorClass, message.c_str(), record.ExceptionAddress);
}

DWORD WINAPI ReportTheOverflow(void*) { ReportFaultHere(*overflowRecord); }

LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
  const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
  if (record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    // Far too little stack for the box: the reporter made at start-up
    // reports, unless a report is under way already. Nothing here may take
    // more than a few bytes of stack.
    if (reportingThread != 0) ClaimTheReport();
    overflowRecord = fault->ExceptionRecord;
    if (ResumeThread(overflowReporter) == static_cast<DWORD>(-1))
      ExitProcess(errorBoxExitCode);
    for (;;) Sleep(INFINITE);
  }
  ReportFaultHere(record);
}

}  // namespace

void ReportFatalError(const char* className, const char* message,
                      const void* address, const char* reason) {
  ClaimTheReport();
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
  ReadModulePath(module);
  AppendErrorReport(report, className, FileNameIn(path), relative, message);

  ReadModulePath(nullptr);
  WriteDebuggerLine(SpellInAnsiInto(FileNameIn(path), ansiProgramName,
                                    static_cast<int>(sizeof ansiProgramName)),
                    SpellInAnsiInto(report.c_str(), ansiReport,
                                    static_cast<int>(sizeof ansiReport)),
                    reason);
  MessageBoxW(nullptr, report.c_str(), ErrorBoxTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(errorBoxExitCode);
}

// Not inlined, so that its return address lies in the code that raised.
NOINLINE void ReportError(const char* className, const char* message,
                          const char* reason) {
  // The call's last byte: a call that never returns may be its caller's
  // last instruction, and its return address the next function's first.
  const auto* returnAddress = static_cast<const char*>(RETURN_ADDRESS());
  ReportFatalError(className, message, returnAddress - 1, reason);
}

// The same, for the lean runtime.
NOINLINE void ReportRuntimeFailure(RuntimeFailure failure) {
  const auto* returnAddress = static_cast<const char*>(RETURN_ADDRESS());
  if (failure == RuntimeFailure::OutOfMemory)
    ReportFatalError(OutOfMemoryErrorClass, "Out of memory", returnAddress - 1);
  ReportFatalError(RangeErrorClass, "Range check error", returnAddress - 1);
}

void ReportFaultsInTheErrorBox(unsigned exitCode) {
  errorBoxExitCode = exitCode;
  if (const auto guarantee = LookUpSetThreadStackGuarantee()) {
    ULONG bytes = OverflowStackGuarantee;
    guarantee(&bytes);
  }
  overflowReporter = CreateThread(nullptr, 0, ReportTheOverflow, nullptr,
                                  CREATE_SUSPENDED, nullptr);
  SetUnhandledExceptionFilter(ReportFault);
}
