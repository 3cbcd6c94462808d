#include "launcher/launch_command.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct CommandCase {
  const char* name;
  const char* registeredCommand;
  const char* launcherPath;
  const char* folder;
  const char* commandLine;
};

constexpr char Switches[] = " /NoTitle /NoMenu /NoStatus /NoTools /run";

const CommandCase CommandCases[] = {
    // The worked example.
    {"WorkedExample", "C:\\Env\\env.exe", "D:\\Course\\start.exe",
     "D:\\Course\\", "C:\\Env\\env.exe \"D:\\Course\\main\\main.prj\""},
    // No program at all: the line starts with the separator.
    {"EmptyCommand", "", "D:\\Course\\start.exe", "D:\\Course\\",
     " \"D:\\Course\\main\\main.prj\""},
    {"DriveRoot", "C:\\Env\\env.exe", "D:\\start.exe", "D:\\",
     "C:\\Env\\env.exe \"D:\\main\\main.prj\""},
    // The leading backslashes of a share stay.
    {"NetworkShare", "env.exe", "\\\\server\\share\\Course\\start.exe",
     "\\\\server\\share\\Course\\",
     "env.exe \"\\\\server\\share\\Course\\main\\main.prj\""},
    {"BlanksInFolder", "\"C:\\Program Files\\Env\\env.exe\"",
     "D:\\My Course 1\\start.exe", "D:\\My Course 1\\",
     "\"C:\\Program Files\\Env\\env.exe\" \"D:\\My Course 1\\main\\main.prj\""},
    // Trailing blanks of the command stay, before the separator's own.
    {"CommandEndingInBlanks", "C:\\Env\\env.exe  ", "D:\\Course\\start.exe",
     "D:\\Course\\", "C:\\Env\\env.exe   \"D:\\Course\\main\\main.prj\""},
    // Placeholders and references are not replaced or expanded.
    {"PlaceholderKept", "\"C:\\Env\\env.exe\" \"%1\" %EnvRoot%",
     "D:\\Course\\start.exe", "D:\\Course\\",
     "\"C:\\Env\\env.exe\" \"%1\" %EnvRoot% \"D:\\Course\\main\\main.prj\""},
    // Only the backslash separates.
    {"ForwardSlashIsOrdinary", "env.exe", "D:\\Course/sub\\dir/start.exe",
     "D:\\Course/sub\\", "env.exe \"D:\\Course/sub\\main\\main.prj\""},
    // Case and non-ASCII bytes (Cyrillic in code page 1251) stay as they come.
    {"CaseAndAnsiBytesKept", "ENV.EXE", "D:\\\xCA\xF3\xF0\xF1\\START.EXE",
     "D:\\\xCA\xF3\xF0\xF1\\",
     "ENV.EXE \"D:\\\xCA\xF3\xF0\xF1\\main\\main.prj\""},
    // No backslash: no folder, so the project is relative.
    {"NoBackslash", "env.exe", "start.exe", "", "env.exe \"main\\main.prj\""},
    {"EmptyPath", "env.exe", "", "", "env.exe \"main\\main.prj\""},
};

class LaunchCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(LaunchCommandTest, FolderEndsAtLastBackslash) {
  EXPECT_EQ(LauncherFolder(GetParam().launcherPath), GetParam().folder);
}

TEST_P(LaunchCommandTest, LineIsCommandQuotedProjectAndSwitches) {
  EXPECT_EQ(
      ComposeCommandLine(GetParam().registeredCommand, GetParam().launcherPath),
      std::string(GetParam().commandLine) + Switches);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchCommandTest,
                         testing::ValuesIn(CommandCases), CaseName());

TEST(LaunchCommandTest, LongPathsAreNotCut) {
  const std::string folder = "D:\\" + std::string(400, 'a') + "\\";
  EXPECT_EQ(ComposeCommandLine("env.exe", folder + "start.exe"),
            "env.exe \"" + folder + "main\\main.prj\"" + Switches);
}

}  // namespace
