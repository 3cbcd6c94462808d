#include "platform/registry_value.h"

#if defined(_MSC_VER)
#include <intrin.h>
#define NOINLINE __declspec(noinline)
#define CALLER_ADDRESS() _ReturnAddress()
#else
#define NOINLINE __attribute__((noinline))
#define CALLER_ADDRESS() __builtin_return_address(0)
#endif

namespace {

// Not inlined, so that its return address lies in the code that raised.
[[noreturn]] NOINLINE void RaiseRegistryError(const char* prefix,
                                              const std::string& valueName) {
  throw ERegistryException(prefix + valueName + "'", CALLER_ADDRESS());
}

}  // namespace

std::string ValueText(const std::string& valueName,
                      const RegistryValueRead& read) {
  if (!read.Found || read.Size == 0) return std::string();
  if (!read.Fetched) RaiseRegistryError("Failed to get data for '", valueName);
  if (read.Type != RegistryTypeString && read.Type != RegistryTypeExpandString)
    RaiseRegistryError("Invalid data type for '", valueName);
  return read.Data.substr(0, read.Data.find('\0'));
}
