/*
 * Runs a program's body and turns an exception that escapes it into a call of report and a fatal
 * exit code; the report's text is formatted separately.
 */
#include "platform/error_report.h"

#include <typeinfo>

#include "platform/raised_exception.h"

#if defined(__GNUC__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

std::wstring FormatErrorReport(const std::wstring& className,
                               const std::wstring& moduleName,
                               std::uintptr_t relativeAddress,
                               const std::wstring& message) {
  // By hand: the old system C runtimes disagree on printf's 64-bit forms.
  std::wstring address;
  // Lowest digit first, each put in front: 0x1A2B gives 00001A2B, and zero still gives eight
  // digits.
  for (std::uintptr_t rest = relativeAddress; rest != 0 || address.size() < 8;
       rest >>= 4)
    address.insert(address.begin(), L"0123456789ABCDEF"[rest & 0xF]);
  const bool endsInStop = !message.empty() && message.back() == L'.';
  return L"Exception " + className + L" in module " + moduleName + L" at " +
         address + L".\r\n" + message + (endsInStop ? L"" : L".") + L"\r\n";
}

std::string ExceptionClassName(const std::exception& error) {
  const char* name = typeid(error).name();
#if defined(__GNUC__)
  int status = 0;
  // The demangler allocates with malloc, hence free; if it fails, the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  if (status == 0 && readable) return readable.get();
#endif
  return name;
}

int RunCatchingUncaught(
    const std::function<int()>& body,
    const std::function<void(const UncaughtException&)>& report) {
  try {
    return body();
  } catch (const RaisedException& error) {
    // Caught before std::exception, whose handler would take this one too and lose the address.
    report({ExceptionClassName(error), error.what(), error.RaiseAddress()});
  } catch (const std::exception& error) {
    report({ExceptionClassName(error), error.what(), nullptr});
  } catch (...) {
    report({"Exception", "Unknown exception", nullptr});
  }
  // Reached only after a report; what report itself throws passes to the caller.
  return ExitCodeFatalError;
}
