// Functions of kernel32 that not every supported system has, looked up at
// run time so that the program still loads where they are missing.
#pragma once

#include <windows.h>

// Returns kernel32's function name as a Function pointer; nullptr where the
// system lacks it.
template <typename Function>
Function Kernel32Function(const char* name) {
  // Through void*: GetProcAddress's FARPROC converts to no other function
  // type without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}
