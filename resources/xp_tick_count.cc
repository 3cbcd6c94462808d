// The posix-thread runtime that mingw-w64 links in statically imports
// GetTickCount64, which Windows XP's kernel32 lacks: start.exe would not load
// there. Defining the import slot here keeps that name out of the import
// table, and newer Windows still get the real function.
#include <windows.h>

namespace {

ULONGLONG WINAPI TickCount64() {
  using Function = ULONGLONG(WINAPI*)();
  const auto real = reinterpret_cast<Function>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64")));
  if (real) return real();
  // XP: wraps after 49.7 days; the runtime uses it only for timed waits.
  return GetTickCount();
}

}  // namespace

extern "C" {
extern ULONGLONG(WINAPI* TickCount64Import)() __asm__(
    "__imp__GetTickCount64@0");
ULONGLONG(WINAPI* TickCount64Import)() = TickCount64;
}
