// Stands in for a test program in the runner's own test: copied under each
// test program's name, it changes both associations as a test would, then
// does what RUNNER_PROBE_<its name> asks: "exit N", "crash", "hang" or
// "hang with a child"; nothing asked, it passes. The child, this program
// again, adds a byte to the file RUNNER_PROBE_HEARTBEAT names every
// HeartbeatMs for as long as it runs, so that the test sees whether the
// time limit ended it too. It leaves the system's crash dialogs as they
// are, so that only the runner's and the prefix's settings end a crash.
// Passing, it runs its own cases (GoogleTest), named as the bundle's are:
// two that show a dialog by their names, one that does not, one that
// skips; so that the runner's /nodialogs and its count of skips show.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/handles_win.h"
#include "tests/wine/association.h"
#include "tests/wine/launcher_test_support.h"

namespace {

constexpr DWORD HeartbeatMs = 100;
// Set for the child only, in the environment it inherits.
constexpr wchar_t ChildVariable[] = L"RUNNER_PROBE_CHILD";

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

[[noreturn]] void BeatUntilEnded() {
  wchar_t heartbeat[MAX_PATH] = L"";
  const DWORD length =
      GetEnvironmentVariableW(L"RUNNER_PROBE_HEARTBEAT", heartbeat, MAX_PATH);
  for (;;) {
    if (length > 0 && length < MAX_PATH) {
      const UniqueFile file(CreateFileW(
          heartbeat, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      DWORD written = 0;
      WriteFile(file.get(), ".", 1, &written, nullptr);
    }
    Sleep(HeartbeatMs);
  }
}

// Starts this program again as the child that beats.
void StartChild() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(path) + L"\"";
  SetEnvironmentVariableW(ChildVariable, L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    std::printf("probe: the child did not start: error %lu\n", GetLastError());
    return;
  }
  // Not waited for: the test watches its heartbeat.
  const ProcessHandles child(started);
}

// Prints the mark of a case that showed a dialog, as the test support
// does; not as the unit tests, which show none.
void MarkDialog() {
  if (OwnName() == L"unit_tests") return;
  std::printf("%s process %lu\n", DialogShownMark, GetCurrentProcessId());
}

TEST(Probe, Passes) {}
TEST(Probe, ShowsTheNotice) { MarkDialog(); }
TEST(Probe, ShowsTheErrorBox) { MarkDialog(); }
TEST(Probe, SkipsAsItCannotRunHere) { GTEST_SKIP() << "a probe's skip"; }

}  // namespace

int main(int argc, char** argv) {
  if (GetEnvironmentVariableW(ChildVariable, nullptr, 0) > 0) BeatUntilEnded();
  testing::InitGoogleTest(&argc, argv);
  // The runner's count of the cases /nodialogs leaves out.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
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
  if (what == L"hang with a child") StartChild();
  if (what == L"hang" || what == L"hang with a child") Sleep(INFINITE);
  if (what.compare(0, 5, L"exit ") == 0)
    if (const long code = std::wcstol(what.c_str() + 5, nullptr, 10))
      return static_cast<int>(code);
  return RUN_ALL_TESTS();
}
