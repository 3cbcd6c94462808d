// The least a launcher doing start.exe's job can do: read the association's
// default value, put the project beside this program and the switches after
// it, start that line and wait for it. The benchmark's same-job yardstick:
// no checks, no notice, fixed buffers.
#include <windows.h>

#include <cstring>

#include "bench/start_and_wait.h"
#include "launcher/environment_contract.h"
#include "lean_runtime/lean_program.h"
#include "platform/handles_win.h"

namespace {

// The most CreateProcessA takes, the closing NUL included.
constexpr DWORD LineSize = 32767;

int Launch() {
  ZEROED_AT_LOAD static char line[LineSize];
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, OpenCommandKey, 0, KEY_QUERY_VALUE,
                    &opened) != ERROR_SUCCESS)
    return 2;
  const UniqueHkey key(opened);
  DWORD size =
      LineSize - MAX_PATH - sizeof ProjectFileName - sizeof LaunchSwitches;
  if (RegQueryValueExA(key.get(), nullptr, nullptr, nullptr,
                       reinterpret_cast<BYTE*>(line), &size) != ERROR_SUCCESS)
    return 2;
  // The value's size counts its NUL when it has one.
  std::size_t length = 0;
  while (length < size && line[length] != '\0') ++length;

  char folder[MAX_PATH] = "";
  const DWORD folderLength = GetModuleFileNameA(nullptr, folder, MAX_PATH);
  if (folderLength == 0 || folderLength == MAX_PATH) return 2;
  std::size_t kept = folderLength;
  while (kept > 0 && folder[kept - 1] != '\\') --kept;

  const auto append = [&length](const char* text, std::size_t count) {
    std::memcpy(line + length, text, count);
    length += count;
  };
  append(" \"", 2);
  append(folder, kept);
  append(ProjectFileName, sizeof ProjectFileName - 1);
  append("\"", 1);
  append(LaunchSwitches, sizeof LaunchSwitches);  // with its NUL
  return StartAndWait(line);
}

}  // namespace

LEAN_PROGRAM_ENTRY LeanProgramStart() {
  ExitProcess(static_cast<UINT>(Launch()));
}
