#include <windows.h>

#include <cstdint>

#include "platform/debugger_output.h"
#include "platform/dll_search.h"
#include "platform/error_report.h"
#include "platform/module_path.h"

namespace {

constexpr char ErrorBoxTitle[] = "Application Error";

void ShowErrorReport(const UncaughtException& error) {
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  const auto at = reinterpret_cast<std::uintptr_t>(error.Address);
  const std::string text =
      FormatErrorReport(error.ClassName, FileNameOf(OwnProgramPath()),
                        at >= base ? at - base : 0, error.Message);
  TellDebugger(text);
  LoadDialogLibrariesFromSystem();
  MessageBoxA(nullptr, text.c_str(), ErrorBoxTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// A fault is reported like an exception, never by the system's crash dialog.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
  LoadDialogLibrariesFromSystem();  // wsprintfA is the windowing library's
  const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
  char message[40];
  wsprintfA(message, "External exception %08lX", record.ExceptionCode);
  ShowErrorReport({"EExternalException", message, record.ExceptionAddress});
  ExitProcess(ExitCodeFatalError);
}

}  // namespace

int RunReportingUncaught(int (*body)()) {
  SetUnhandledExceptionFilter(ReportFault);
  return RunCatchingUncaught(body, ShowErrorReport);
}
