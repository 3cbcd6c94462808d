// The environment's process as start.exe starts it and waits for it: the
// wait, the priority, the console and the start-up layout it is given.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// The launcher waits for the process, not for its first thread: an
// environment may end that thread while another goes on.
struct WaitCase {
  const char* name;
  bool firstThreadEnds;
};

const WaitCase WaitCases[] = {
    {"EnvironmentRunning", false},
    {"FirstThreadEnded", true},
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class WaitTest : public LauncherTest,
                 public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, WaitsUntilTheEnvironmentEnds) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  if (GetParam().firstThreadEnds)
    SetEnvironmentVariableA("STANDIN_FIRST_THREAD_ENDS", "1");
  const ProcessHandles launcher =
      Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
  const auto record = ReadRecord(record_, ExitTimeoutMs);
  ASSERT_FALSE(record.empty());
  if (GetParam().firstThreadEnds) {
    // One that no longer opens has ended and is gone.
    const UniqueHandle thread(
        OpenThread(SYNCHRONIZE, FALSE, ProcessIdIn(record, "thread-id")));
    if (thread) {
      ASSERT_EQ(WaitForSingleObject(thread.get(), ExitTimeoutMs), WAIT_OBJECT_0)
          << "the first thread did not end";
    }
  }

  EXPECT_EQ(WaitForSingleObject(launcher.Process.get(), 1000), WAIT_TIMEOUT)
      << "start.exe ended while the environment ran";
  SetEvent(release_);
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  EXPECT_FALSE(seen.WindowShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTest, testing::ValuesIn(WaitCases),
                         CaseName());

// An environment that hands the work to another process and ends lets the
// launcher end too, while that process goes on.
TEST_F(LauncherTest, EndsWhenTheStartedProcessEnds) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  SetEnvironmentVariableA("STANDIN_SPAWN", "1");

  const ExitSeen seen = WaitWatchingWindows(
      Launch(LayOutCourse(scratch_.Path() + L"\\Course")), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  const auto copy = ReadRecord(record_ + L".spawned", ExitTimeoutMs);
  const DWORD copyId = ProcessIdIn(copy);
  ASSERT_NE(copyId, 0u);
  const UniqueHandle copyProcess(OpenProcess(SYNCHRONIZE, FALSE, copyId));
  ASSERT_TRUE(copyProcess) << "the copy is gone; its record:" << Shown(copy);
  EXPECT_EQ(WaitForSingleObject(copyProcess.get(), 0), WAIT_TIMEOUT);
}

TEST_F(LauncherTest, EnvironmentOutlivesAKilledLauncher) {
  const RunningCourse course = StartCourseAndOpenEnvironment(SYNCHRONIZE);
  ASSERT_TRUE(course.Environment);
  const ProcessHandles& launcher = course.Launcher;

  TerminateProcess(launcher.Process.get(), 9);
  WaitForSingleObject(launcher.Process.get(), ExitTimeoutMs);

  EXPECT_EQ(WaitForSingleObject(course.Environment.get(), 1000), WAIT_TIMEOUT)
      << "the environment ended with the launcher";
}

// Kept exactly: the environment starts at normal priority in a console of
// its own. Its console build has a console window only when given one.
// Wine 8 starts every process at normal priority, so only Windows shows a
// wrong priority class here.
TEST_F(LauncherTest, EnvironmentStartsAtNormalPriorityInAConsoleOfItsOwn) {
  ASSERT_TRUE(WriteCommand(
      "\"" +
      AnsiProgramPath(ProductFolder() + L"\\stand_in_environment_console.exe") +
      "\""));
  DoNotWait();

  const ExitSeen seen = WaitWatchingWindows(
      Launch(LayOutCourse(scratch_.Path() + L"\\Course")), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  const auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record.count("priority-class") ? record.at("priority-class") : "",
            "00000020")
      << "not NORMAL_PRIORITY_CLASS; the record:" << Shown(record);
  EXPECT_EQ(record.count("console-window") ? record.at("console-window") : "",
            "1")
      << "no console of its own; the record:" << Shown(record);
}

// The launcher asks for no window placement, show state or console layout:
// the start-up information is all zero but its size, so the environment
// shows itself as it chooses, never minimised.
TEST_F(LauncherTest, EnvironmentIsGivenNoStartUpLayout) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();

  const ExitSeen seen = WaitWatchingWindows(
      Launch(LayOutCourse(scratch_.Path() + L"\\Course")), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record["startup-flags"], "00000000") << Shown(record);
  EXPECT_EQ(record["startup-show-window"], "0") << Shown(record);
  EXPECT_EQ(record["startup-rest"], "0 0 0 0 0 0 0 0") << Shown(record);
}

}  // namespace
