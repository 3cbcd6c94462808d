// Stands in for a test program in the runner's own test: copied under each
// test program's name, it changes both associations as a test would, then
// does what RUNNER_PROBE_<its name> asks: "exit N", "crash" or "hang";
// nothing asked, it passes. It leaves the system's crash dialogs as they
// are, so that only the runner's and the prefix's settings end a crash.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/wine/association.h"

namespace {

std::wstring OwnName() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name = path;
  name.erase(0, name.rfind(L'\\') + 1);
  const std::wstring::size_type dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return name;
}

// As a write through a null pointer ends: an access violation nobody
// handles.
void Crash() { RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr); }

}  // namespace

int main() {
  const std::wstring name = OwnName();
  RemoveAssociations();
  WriteCommand("\"C:\\probe\\" + std::string(name.begin(), name.end()) +
               ".exe\"");
  WriteCommandKey(HKEY_CURRENT_USER, true, REG_SZ, std::string("probe") + '\0');

  wchar_t asked[64] = L"";
  const DWORD length =
      GetEnvironmentVariableW((L"RUNNER_PROBE_" + name).c_str(), asked, 64);
  const std::wstring what = length > 0 && length < 64 ? asked : L"exit 0";
  std::printf("probe %ls: %ls\n", name.c_str(), what.c_str());
  std::fflush(stdout);
  if (what == L"crash") Crash();
  if (what == L"hang") Sleep(INFINITE);
  if (what.compare(0, 5, L"exit ") == 0)
    return static_cast<int>(std::wcstol(what.c_str() + 5, nullptr, 10));
  return 0;
}
