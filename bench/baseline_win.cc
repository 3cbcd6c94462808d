// The least a launcher can do: start the line it is given and wait for it,
// with the same creation flags as start.exe. The benchmark's bare yardstick.
#include <windows.h>

#include "environment/program_arguments.h"
#include "platform/win_handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char* line = GetCommandLineA();
  // CreateProcessA may write to the line, so it gets our own copy's tail.
  line += ArgumentsAfterProgram(line) - line;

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
