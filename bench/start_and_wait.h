// What both of the benchmark's yardsticks end with: start the line as
// start.exe does (the same creation flags) and wait for it.
#pragma once

#include <windows.h>

#include "platform/handles_win.h"

// line must be writable: CreateProcessA may write to it. Returns 0 when
// the process started and has ended, 2 when it did not start.
inline int StartAndWait(char* line) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &startup, &started))
    return 2;
  const ProcessHandles environment(started);
  WaitForSingleObject(environment.Process.get(), INFINITE);
  return 0;
}
