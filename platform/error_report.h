// The report of an exception that nobody caught, as the program's runtime
// gives it: a task-modal "Application Error" box, then exit code 1.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// The exit code after an exception or fault that nobody handled.
inline constexpr int ExitCodeFatalError = 1;

// "Exception <class> in module <module> at <address>.\r\n<message>[.]\r\n",
// the address as at least eight upper-case hex digits and the full stop
// added unless the message already ends in one. Kept exactly: those who
// support the machines search for these words.
std::wstring FormatErrorReport(const std::wstring& className,
                               const std::wstring& moduleName,
                               std::uintptr_t relativeAddress,
                               const std::wstring& message);

// The readable class name of an exception object, such as "std::bad_alloc".
std::string ExceptionClassName(const std::exception& error);

// What the report tells of an exception that escaped.
struct UncaughtException {
  std::string ClassName;
  std::string Message;
  const void* Address = nullptr;  // where it was raised, when known
};

// Runs body and returns its exit code. An exception escaping it is given to
// report, and ExitCodeFatalError is returned.
int RunCatchingUncaught(
    const std::function<int()>& body,
    const std::function<void(const UncaughtException&)>& report);

#if defined(_WIN32)
// Runs body and returns its exit code. An exception escaping it, or a fault,
// is shown in the error box and the process ends with ExitCodeFatalError.
int RunReportingUncaught(int (*body)());
#endif
