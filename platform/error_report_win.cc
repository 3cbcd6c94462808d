#include <windows.h>

#include <cstdint>

#include "platform/ansi_text.h"
#include "platform/debugger_output.h"
#include "platform/error_report.h"
#include "platform/module_path.h"

namespace {

// Kept exactly, as the class names and the text are.
constexpr wchar_t ErrorBoxTitle[] = L"Application Error";

void ShowErrorReport(const UncaughtException& error) {
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  const auto at = reinterpret_cast<std::uintptr_t>(error.Address);
  const std::wstring text = FormatErrorReport(
      Widen(error.ClassName, CP_ACP), FileNameOf(OwnProgramPath()),
      at >= base ? at - base : 0, Widen(error.Message, CP_ACP));
  TellDebugger(SpellInAnsi(text).Text);
  MessageBoxW(nullptr, text.c_str(), ErrorBoxTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// A fault is reported like an exception, never by the system's crash dialog.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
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
