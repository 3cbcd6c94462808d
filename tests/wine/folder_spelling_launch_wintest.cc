// The launcher's folder where it has no short name, end to end: test
// builds of start.exe whose ShortPathOf answers as a volume without short
// names does, run as the debugger, and what the stand-in environment
// received, beside a folder of the near spelling that holds another course.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/wine/debugger_win.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// A course in a folder the code page may lack letters of, beside a folder
// of the near spelling that holds another course, both in the scratch
// folder, started by a test build of start.exe that finds no short form.
struct BesideCase {
  const char* name;
  unsigned codePage;
  std::wstring folder;
  std::string spelled;  // the folder's spelling in the line
  bool exact;
  std::wstring nearFolder;  // what best fit would name
};

const BesideCase BesideCases[] = {
    {"CafeBesideCafe", 1251, L"Caf\xE9", "Caf?", false, L"Cafe"},
    {"SolidusBesideSubfolder", 1251,
     L"\x041A\x0443\x0440\x0441\xFF0F"
     L"1",
     "\xCA\xF3\xF0\xF1?1", false, L"\x041A\x0443\x0440\x0441\\1"},
    {"CircumflexBesideCurs", 1252, L"\x0108urs", "?urs", false, L"Curs"},
    {"SolidusBesideSubfolder", 1252,
     L"Kurs\xFF0F"
     L"1",
     "Kurs?1", false, L"Kurs\\1"},
    {"CafeBesideCafe", 932, L"Caf\xE9", "Caf?", false, L"Cafe"},
    {"YenBesideSubfolder", 932,
     L"Kurs\xA5"
     L"1",
     "Kurs?1", false, L"Kurs\\1"},
    // Spelled exactly: the course opens.
    {"CafeBesideCafe", 65001, L"Caf\xE9", "Caf\xC3\xA9", true, L"Cafe"},
};

// The test builds of start.exe (tests/wine/test_programs.cmake).
const wchar_t* const NoShortFormBuilds[] = {
    L"start_short_path_unchanged.exe",
    L"start_short_path_failing.exe",
};

TEST_F(LauncherTest, FolderWithoutShortNameNeverOpensTheCourseBeside) {
  const auto here = [](const BesideCase& c) { return c.codePage == GetACP(); };
  if (std::none_of(std::begin(BesideCases), std::end(BesideCases), here))
    GTEST_SKIP() << "no case for the ANSI code page " << GetACP()
                 << "; the table has 1251, 1252, 932 and 65001";
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();
  for (const BesideCase& c : BesideCases) {
    if (!here(c)) continue;
    for (const wchar_t* build : NoShortFormBuilds) {
      SCOPED_TRACE(std::string(c.name) + " by " + Ansi(build));
      const ScratchFolder scratch;
      const std::wstring nearFolder = scratch.Path() + L"\\" + c.nearFolder;
      LayOutCourse(nearFolder, L"start.exe", L"start.exe",
                   "another course\r\n");
      const std::wstring folder = scratch.Path() + L"\\" + c.folder;
      const std::wstring launcher =
          LayOutCourse(folder, L"start.exe", build, "this course\r\n");
      DeleteFileW(record_.c_str());

      Debugger debugger(launcher, scratch.Path(), ExitTimeoutMs);
      ASSERT_NE(debugger.ProcessId(), 0u) << "start.exe did not start";
      const DebuggedRun run = debugger.Wait();

      EXPECT_TRUE(run.Exited);
      EXPECT_EQ(run.ExitCode, KeptExitCodeEnvironmentEnded);
      auto record = ReadRecord(record_, 2000);
      const std::string spelled = Ansi(scratch.Path()) + "\\" + c.spelled;
      EXPECT_EQ(record["command-line"], StandInCommand() + " \"" + spelled +
                                            "\\" KEPT_PROJECT_FILE_NAME "\"" +
                                            Switches);
      EXPECT_NE(record["project-first-line"], "another course")
          << "the course beside it opened";
      EXPECT_EQ(record["project-opens"], c.exact ? "1" : "0");
      const std::string started =
          std::string(LinePrefix) + "started " + record["command-line"] + "\n";
      std::vector<std::string> lines;
      if (!c.exact)
        lines.push_back(std::string(LinePrefix) + "the folder " + spelled +
                        "\\ has no exact spelling in code page " +
                        std::to_string(c.codePage) +
                        " and no short name; the project path names no "
                        "folder\n");
      lines.push_back(started);
      EXPECT_EQ(run.Lines, lines);
    }
  }
}

}  // namespace
