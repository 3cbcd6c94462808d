// start.exe when things around it go wrong: a registered command that
// cannot start, a line longer than process creation takes, an environment
// killed from outside, and many launchers running at once.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// At most this long an ended environment may keep the launcher waiting.
constexpr DWORD KilledExitTimeoutMs = 3000;

// The characters process creation takes, the closing NUL included.
constexpr std::size_t CommandLineLimit = 32767;

constexpr char PlaceholderForMade[] = "{made}";

// What a case lays out in the scratch folder before the launcher runs.
enum class Made { Nothing, TextFile, Folder };

// Nothing to start, or nothing that starts: no window at all, exit 2.
struct NotStartedCase {
  const char* name;
  bool writeValue;
  bool startAttempted;  // and refused by process creation
  std::string command;  // PlaceholderForMade stands for what was made
  Made made = Made::Nothing;
  std::wstring madeName = L"";
};

const NotStartedCase NotStartedCases[] = {
    {"KeyWithoutDefaultValue", false, false, ""},
    {"EmptyCommand", true, false, ""},
    {"BlankCommand", true, false, "   "},
    {"MissingProgram", true, true, "\"C:\\no such folder\\env.exe\""},
    // Process creation refuses these with ERROR_BAD_EXE_FORMAT, or with
    // ERROR_ACCESS_DENIED for the folder.
    {"TextFile", true, true, "\"{made}\" \"%1\"", Made::TextFile,
     L"readme.txt"},
    {"TextFileNamedAsAProgram", true, true, "\"{made}\"", Made::TextFile,
     L"env.exe"},
    {"Folder", true, true, "\"{made}\"", Made::Folder, L"Orlavin 2000"},
};

void Make(Made made, const std::wstring& path) {
  if (made == Made::Folder) CreateDirectoryW(path.c_str(), nullptr);
  if (made == Made::TextFile) WriteNotAProgram(path);
}

void PrintTo(const NotStartedCase& c, std::ostream* out) { *out << c.name; }

class LauncherNotStartedTest
    : public LauncherTest,
      public testing::WithParamInterface<NotStartedCase> {};

TEST_P(LauncherNotStartedTest, EndsSilentlyWithCode2) {
  const NotStartedCase& c = GetParam();
  const std::wstring made = scratch_.Path() + L"\\" + c.madeName;
  Make(c.made, made);
  std::string command = c.command;
  const std::string::size_type at = command.find(PlaceholderForMade);
  if (at != std::string::npos)
    command.replace(at, sizeof PlaceholderForMade - 1, Ansi(made));
  if (c.writeValue)
    ASSERT_TRUE(WriteCommand(command));
  else
    ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, false));

  const std::wstring launcher = LayOutCourse(scratch_.Path() + L"\\Course");
  const ExitSeen seen = WaitWatchingWindows(
      c.startAttempted ? Launch(launcher) : LaunchStartingNothing(launcher),
      ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeNotStarted);
  EXPECT_FALSE(seen.WindowShown);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherNotStartedTest,
                         testing::ValuesIn(NotStartedCases), CaseName());

// Which length a long-line case sets: of the whole line the launcher
// composes, or of the registered command alone.
enum class Measured { Line, Command };

struct LongLineCase {
  const char* name;
  std::size_t length;
  Measured measured;
  bool started;
};

// The stand-in's quoted path, padded with blanks. Windows refuses every line
// past the limit; Wine's CreateProcessA keeps only the length modulo 65,536
// and would start the last two cut short.
const LongLineCase LongLineCases[] = {
    {"LongestLineStarts", CommandLineLimit - 1, Measured::Line, true},
    {"LineAtTheLimit", CommandLineLimit, Measured::Line, false},
    {"LineWellPastTheLimit", 40000, Measured::Line, false},
    {"LineJustPast64K", 65536 + 200, Measured::Line, false},
    {"MebibyteCommand", 1 << 20, Measured::Command, false},
};

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.name; }

class LauncherLongLineTest : public LauncherTest,
                             public testing::WithParamInterface<LongLineCase> {
};

TEST_P(LauncherLongLineTest, StartsOnlyALineProcessCreationTakes) {
  const LongLineCase& c = GetParam();
  const std::wstring folder = scratch_.Path() + L"\\Course";
  const std::size_t appended =
      c.measured == Measured::Line ? ExpectedLine("", folder).size() : 0;
  std::string command = StandInCommand();
  command.resize(c.length - appended, ' ');
  ASSERT_TRUE(WriteCommand(command));
  DoNotWait();

  // Refused by the launcher itself, not by process creation (Windows' and
  // Wine's error 87): nothing is attempted.
  const std::wstring launcher = LayOutCourse(folder);
  const ExitSeen seen = WaitWatchingWindows(
      c.started ? Launch(launcher) : LaunchStartingNothing(launcher),
      ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode,
            c.started ? KeptExitCodeEnvironmentEnded : KeptExitCodeNotStarted);
  EXPECT_FALSE(seen.WindowShown);
  EXPECT_EQ(EnvironmentStarted(), c.started);
  if (c.started) {
    EXPECT_EQ(ReadRecord(record_, 2000)["command-line"],
              ExpectedLine(command, folder));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherLongLineTest,
                         testing::ValuesIn(LongLineCases), CaseName());

// Process creation counts the line in UTF-16 units, and so does the
// launcher: a line of double-byte letters past the limit in bytes but not
// in characters starts.
TEST_F(LauncherTest, LineLongInBytesButNotInCharactersStarts) {
  if (GetACP() != 932 && GetACP() != 936)
    GTEST_SKIP() << "needs a double-byte ANSI code page (932 or 936), where "
                    "bytes and UTF-16 units differ; this one is "
                 << GetACP() << ". Under Wine the ja_JP run has 932";
  const std::string letter = Ansi(L"\x4E00");
  ASSERT_EQ(letter.size(), 2u);
  std::string command = StandInCommand() + " ";
  while (command.size() < CommandLineLimit + 8000) command += letter;
  const std::wstring folder = scratch_.Path() + L"\\Course";
  const std::string line = ExpectedLine(command, folder);
  ASSERT_LT(Wide(line).size(), CommandLineLimit);
  ASSERT_TRUE(WriteCommand(command));
  DoNotWait();

  const ExitSeen seen =
      WaitWatchingWindows(Launch(LayOutCourse(folder)), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  EXPECT_TRUE(EnvironmentStarted())
      << "a line of " << line.size() << " bytes and " << Wide(line).size()
      << " characters was not started";
  EXPECT_EQ(ReadRecord(record_, 2000)["command-line"], line);
}

// As when the student ends the environment from the task manager.
TEST_F(LauncherTest, EndsAtOnceWhenTheEnvironmentIsKilled) {
  const RunningCourse course = StartCourseAndOpenEnvironment(PROCESS_TERMINATE);
  ASSERT_TRUE(course.Environment);
  const ProcessHandles& launcher = course.Launcher;
  ASSERT_EQ(WaitForSingleObject(launcher.Process.get(), 0), WAIT_TIMEOUT);

  ASSERT_TRUE(TerminateProcess(course.Environment.get(), 9));

  const ExitSeen seen = WaitWatchingWindows(launcher, KilledExitTimeoutMs);
  EXPECT_TRUE(seen.Exited) << "start.exe went on waiting";
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  EXPECT_FALSE(seen.WindowShown);
}

// Course numbers, in the order their environments are released: neither
// the order they were started in nor its reverse.
constexpr int ReleaseOrder[] = {7, 15, 2, 19, 0, 11, 5, 13, 18, 3,
                                9, 16, 1, 12, 6, 17, 4, 10, 14, 8};

// Each launcher waits for its own environment, whatever the others do.
TEST_F(LauncherTest, ManyLaunchersEachWaitForTheirOwnEnvironment) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  struct Course {
    std::wstring Folder;
    std::wstring Record;
    HANDLE Release;
    ProcessHandles Launcher;
  };
  std::vector<Course> courses(std::size(ReleaseOrder));
  for (std::size_t number = 0; number < courses.size(); ++number) {
    Course& course = courses[number];
    course.Folder = scratch_.Path() + L"\\Course " + std::to_wstring(number);
    course.Record =
        scratch_.Path() + L"\\record " + std::to_wstring(number) + L".txt";
    const ReleaseEvent release = NewReleaseEvent();
    course.Release = release.Event;
    SetEnvironmentVariableW(L"STANDIN_RECORD", course.Record.c_str());
    SetEnvironmentVariableW(L"STANDIN_WAIT_EVENT", release.Name.c_str());
    course.Launcher = Launch(LayOutCourse(course.Folder));
    ASSERT_TRUE(course.Launcher.Process);
  }
  for (Course& course : courses)
    EXPECT_EQ(ReadRecord(course.Record, ExitTimeoutMs)["command-line"],
              ExpectedLine(StandInCommand(), course.Folder));

  std::vector<bool> released(courses.size(), false);
  for (const int number : ReleaseOrder) {
    SetEvent(courses[number].Release);
    released[number] = true;
    const ExitSeen seen =
        WaitWatchingWindows(courses[number].Launcher, ExitTimeoutMs);
    EXPECT_TRUE(seen.Exited) << "course " << number;
    EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded)
        << "course " << number;
    EXPECT_FALSE(seen.WindowShown) << "course " << number;
    for (std::size_t other = 0; other < courses.size(); ++other) {
      if (released[other]) continue;
      EXPECT_EQ(WaitForSingleObject(courses[other].Launcher.Process.get(), 0),
                WAIT_TIMEOUT)
          << "course " << other << " ended with course " << number;
    }
  }
}

}  // namespace
