// start.exe writes nothing: no file and no registry value, after a
// launch, the notice and the error box.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

std::wstring VariableFolder(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(name, folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? folder : L"";
}

// Everything a launch, the notice or the error box could write to: under
// Wine the drive C: (but the user's folders Wine links to the host's home)
// and the registry (as Wine saves it: walked, it takes seconds); on Windows,
// where other processes write too, the temporary folder and the top of the
// registry.
std::string MachineSnapshot() {
  const std::wstring temp = VariableFolder(L"TEMP");
  if (!RunsUnderWine())
    return FolderSnapshot(temp) +
           RegistrySnapshot(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0) +
           RegistrySnapshot(HKEY_CURRENT_USER, L"Software", 0);
  const std::wstring profile = VariableFolder(L"USERPROFILE");
  std::string snapshot = FolderSnapshot(L"C:", 0) + FolderSnapshot(profile, 0);
  for (const std::wstring& folder :
       {std::wstring(L"C:\\windows"), std::wstring(L"C:\\ProgramData"),
        std::wstring(L"C:\\Program Files"), std::wstring(L"C:\\users\\Public"),
        profile + L"\\AppData\\Local", temp})
    snapshot += FolderSnapshot(folder);
  snapshot += FolderSnapshot(profile + L"\\AppData\\Roaming", 0);
  return snapshot + SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"Software") +
         SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"System") +
         SavedRegistrySnapshot(HKEY_CURRENT_USER, L"");
}

enum class Outcome { Launch, Notice, ErrorBox };

struct WritesNothingCase {
  const char* name;
  Outcome outcome;
  DWORD exitCode;
};

const WritesNothingCase WritesNothingCases[] = {
    {"Launch", Outcome::Launch, 0},
    {"Notice", Outcome::Notice, 2},
    {"ErrorBox", Outcome::ErrorBox, 1},
};

void PrintTo(const WritesNothingCase& c, std::ostream* out) { *out << c.name; }

class WritesNothingTest
    : public LauncherTest,
      public testing::WithParamInterface<WritesNothingCase> {};

// Before and after one launch. tests/wine/CMakeLists.txt runs each case in
// a prefix where start.exe has never run, so that what a launch creates
// anew each time is not already there.
TEST_P(WritesNothingTest, WritesNoFileAndNoRegistryValue) {
  const WritesNothingCase& c = GetParam();
  if (c.outcome == Outcome::Launch) {
    ASSERT_TRUE(WriteCommand(StandInCommand()));
  } else if (c.outcome == Outcome::ErrorBox) {
    ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, REG_DWORD,
                                std::string("\x2A\0\0\0", 4)));
  }
  DoNotWait();
  SetEnvironmentVariableW(L"STANDIN_RECORD", nullptr);
  const std::wstring launcher = LayOutCourse(scratch_.Path() + L"\\Course");
  if (!RunsUnderWine())
    std::printf(
        "[   NOTE   ] on Windows only the temporary folder and the "
        "top of the registry are compared: other processes write "
        "elsewhere\n");
  const std::string before = MachineSnapshot();

  const ProcessHandles process = Launch(launcher);
  if (c.outcome != Outcome::Launch) {
    HWND dialog =
        WaitForDialog(GetProcessId(process.Process.get()), ExitTimeoutMs);
    ASSERT_NE(dialog, nullptr);
    PressKeys(dialog, {VK_RETURN});
  }
  const ExitSeen seen = WaitWatchingWindows(process, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, c.exitCode);

  EXPECT_EQ(Differences(before, MachineSnapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WritesNothingTest,
                         testing::ValuesIn(WritesNothingCases), CaseName());

}  // namespace
