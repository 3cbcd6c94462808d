// start.exe writes nothing: no file and no registry value, after a
// launch, the notice and the error box.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

enum class Outcome { Launch, Notice, ErrorBox };

struct WritesNothingCase {
  const char* name;
  Outcome outcome;
  DWORD exitCode;
};

const WritesNothingCase WritesNothingCases[] = {
    {"Launch", Outcome::Launch, KeptExitCodeEnvironmentEnded},
    {"Notice", Outcome::Notice, KeptExitCodeNotStarted},
    {"ErrorBox", Outcome::ErrorBox, KeptExitCodeFatalError},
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
  const MachineChanges changes;
  std::printf("[   NOTE   ] not compared:\n%s", changes.LeftOut().c_str());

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

  EXPECT_EQ(changes.Since(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WritesNothingTest,
                         testing::ValuesIn(WritesNothingCases), CaseName());

}  // namespace
