#include <windows.h>

#include <cstdint>

#include "platform/error_report.h"
#include "platform/module_path.h"
#include "platform/registry_value.h"

namespace {

constexpr char ErrorBoxTitle[] = "Application Error";

void ShowErrorReport(const std::string& className, const std::string& message,
                     const void* address) {
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const std::string text =
      FormatErrorReport(className, FileNameOf(OwnProgramPath()),
                        at >= base ? at - base : 0, message);
  MessageBoxA(nullptr, text.c_str(), ErrorBoxTitle,
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// A fault is reported like an exception, never by the system's crash dialog.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
  const EXCEPTION_RECORD& record = *fault->ExceptionRecord;
  char message[40];
  wsprintfA(message, "External exception %08lX", record.ExceptionCode);
  ShowErrorReport("EExternalException", message, record.ExceptionAddress);
  ExitProcess(ExitCodeFatalError);
}

}  // namespace

int RunReportingUncaught(int (*body)()) {
  SetUnhandledExceptionFilter(ReportFault);
  try {
    return body();
  } catch (const ERegistryException& error) {
    ShowErrorReport(ExceptionClassName(error), error.what(),
                    error.RaiseAddress());
  } catch (const std::exception& error) {
    ShowErrorReport(ExceptionClassName(error), error.what(), nullptr);
  } catch (...) {
    ShowErrorReport("Exception", "Unknown exception", nullptr);
  }
  return ExitCodeFatalError;
}
