#include "launcher/launch_command.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/growing_text_support.h"

namespace {

// A small code page: ASCII and four Cyrillic letters spelled exactly, 'é' and
// the full-width solidus replaced by a near letter, anything else by '?';
// strictly, whatever it lacks by '?'.
AnsiSpelling SpellInFakeCodePage(const WideText& text) {
  AnsiSpelling spelling{NarrowText(), true, NarrowText()};
  for (const wchar_t letter : text) {
    const WideText cyrillic = L"\x041A\x0443\x0440\x0441";
    const std::size_t at = cyrillic.find(letter);
    char exact = '\0';
    if (letter < 0x80)
      exact = static_cast<char>(letter);
    else if (at != WideText::npos)
      exact = "\xCA\xF3\xF0\xF1"[at];
    spelling.Exact = spelling.Exact && exact != '\0';
    spelling.Strict += exact != '\0' ? exact : '?';
    spelling.Text += exact != '\0'         ? exact
                     : letter == L'\xE9'   ? 'e'
                     : letter == L'\xFF0F' ? '/'
                                           : '?';
  }
  if (spelling.Exact) spelling.Strict = NarrowText();
  return spelling;
}

// A volume without short names.
WideText NoShortForm(const WideText&) { return WideText(); }

struct CommandCase {
  const char* name;
  const char* registeredCommand;
  WideText launcherPath;
  const char* folder;
  const char* commandLine;
};

constexpr char Switches[] = " " KEPT_LAUNCH_SWITCHES;

const CommandCase CommandCases[] = {
    // An environment installed in C:\Env, a course on D:.
    {"WorkedExample", "C:\\Env\\env.exe", L"D:\\Course\\start.exe",
     "D:\\Course\\",
     "C:\\Env\\env.exe \"D:\\Course\\" KEPT_PROJECT_FILE_NAME "\""},
    // No program at all: the line starts with the separator.
    {"EmptyCommand", "", L"D:\\Course\\start.exe", "D:\\Course\\",
     " \"D:\\Course\\" KEPT_PROJECT_FILE_NAME "\""},
    {"DriveRoot", "C:\\Env\\env.exe", L"D:\\start.exe", "D:\\",
     "C:\\Env\\env.exe \"D:\\" KEPT_PROJECT_FILE_NAME "\""},
    // The leading backslashes of a share stay.
    {"NetworkShare", "env.exe", L"\\\\server\\share\\Course\\start.exe",
     "\\\\server\\share\\Course\\",
     "env.exe \"\\\\server\\share\\Course\\" KEPT_PROJECT_FILE_NAME "\""},
    {"BlanksInFolder", "\"C:\\Program Files\\Env\\env.exe\"",
     L"D:\\My Course 1\\start.exe", "D:\\My Course 1\\",
     "\"C:\\Program Files\\Env\\env.exe\" "
     "\"D:\\My Course 1\\" KEPT_PROJECT_FILE_NAME "\""},
    // Trailing blanks of the command stay, before the separator's own.
    {"CommandEndingInBlanks", "C:\\Env\\env.exe  ", L"D:\\Course\\start.exe",
     "D:\\Course\\",
     "C:\\Env\\env.exe   \"D:\\Course\\" KEPT_PROJECT_FILE_NAME "\""},
    // Placeholders and references are not replaced or expanded.
    {"PlaceholderKept", "\"C:\\Env\\env.exe\" \"%1\" %EnvRoot%",
     L"D:\\Course\\start.exe", "D:\\Course\\",
     "\"C:\\Env\\env.exe\" \"%1\" %EnvRoot% "
     "\"D:\\Course\\" KEPT_PROJECT_FILE_NAME "\""},
    // Only the backslash separates.
    {"ForwardSlashIsOrdinary", "env.exe", L"D:\\Course/sub\\dir/start.exe",
     "D:\\Course/sub\\",
     "env.exe \"D:\\Course/sub\\" KEPT_PROJECT_FILE_NAME "\""},
    // Case and letters the code page spells (Cyrillic in 1251) stay.
    {"CaseAndAnsiBytesKept", "ENV.EXE",
     L"D:\\\x041A\x0443\x0440\x0441\\START.EXE", "D:\\\xCA\xF3\xF0\xF1\\",
     "ENV.EXE \"D:\\\xCA\xF3\xF0\xF1\\" KEPT_PROJECT_FILE_NAME "\""},
    // No backslash: no folder, so the project is relative.
    {"NoBackslash", "env.exe", L"start.exe", "",
     "env.exe \"" KEPT_PROJECT_FILE_NAME "\""},
    {"EmptyPath", "env.exe", L"", "", "env.exe \"" KEPT_PROJECT_FILE_NAME "\""},
};

class LaunchCommandTest : public testing::TestWithParam<CommandCase> {};

// As the launcher composes it: the folder of its own path, spelled in ANSI,
// then the line in that folder.
TEST_P(LaunchCommandTest, LineIsCommandQuotedProjectAndSwitches) {
  const NarrowText folder = AnsiLauncherFolder(GetParam().launcherPath,
                                               SpellInFakeCodePage, NoShortForm)
                                .Text;
  EXPECT_EQ(folder, GetParam().folder);
  EXPECT_EQ(ComposeCommandLine(GetParam().registeredCommand, folder),
            NarrowText(GetParam().commandLine) + Switches);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchCommandTest,
                         testing::ValuesIn(CommandCases), CaseName());

TEST(NamesNoProgramTest, OnlyBlankCommandsNameNoProgram) {
  EXPECT_TRUE(NamesNoProgram(""));
  EXPECT_TRUE(NamesNoProgram("   "));
  EXPECT_TRUE(NamesNoProgram(" \t "));
  EXPECT_FALSE(NamesNoProgram("env.exe"));
  EXPECT_FALSE(NamesNoProgram("  env.exe  "));
  EXPECT_FALSE(NamesNoProgram("%1"));
}

TEST(LaunchCommandTest, LongPathsAreNotCut) {
  const WideText folder = L"D:\\" + WideText(400, L'a') + L"\\";
  const NarrowText ansiFolder =
      AnsiLauncherFolder(folder + L"start.exe", SpellInFakeCodePage,
                         NoShortForm)
          .Text;
  EXPECT_EQ(ComposeCommandLine("env.exe", ansiFolder),
            "env.exe \"D:\\" + NarrowText(400, 'a') +
                "\\" KEPT_PROJECT_FILE_NAME "\"" + Switches);
}

// The short form the volume gives for a folder that has none: "" where the
// call fails, the folder itself (GetShortPathNameW's documentation) where
// the volume makes no short names (exFAT, ReFS, NTFS with 8.3 names off).
const WideText SameAsLong = L"<the folder itself>";

struct FolderCase {
  const char* name;
  WideText launcherPath;
  WideText shortFolder;  // what the volume gives: "", SameAsLong or a form
  NarrowText folder;
  bool exact;  // whether folder names the launcher's folder
  bool shortFormAsked;
};

const FolderCase FolderCases[] = {
    // A folder the code page spells keeps today's bytes.
    {"Exact", L"D:\\\x041A\x0443\x0440\x0441\\start.exe", L"D:\\KURS~1\\",
     "D:\\\xCA\xF3\xF0\xF1\\", true, false},
    {"DriveRoot", L"D:\\start.exe", L"", "D:\\", true, false},
    // "Cafe" would be another folder; the short form names this one.
    {"BestFitLetter", L"D:\\Caf\xE9\\start.exe", L"D:\\CAF_~ZCQ\\",
     "D:\\CAF_~ZCQ\\", true, true},
    {"BestFitSolidus",
     L"D:\\A\xFF0F"
     L"B\\start.exe",
     L"D:\\AB~1\\", "D:\\AB~1\\", true, true},
    {"Unmapped", L"D:\\\x8BFE\x7A0B\\start.exe", L"D:\\7A0B~1\\",
     "D:\\7A0B~1\\", true, true},
    // No short names on the volume: the strict spelling, which names no
    // folder, never the near one of a folder beside it ("D:\\Cafe\\",
    // "D:\\A/B\\", a subfolder).
    {"NoShortForm", L"D:\\\x8BFE\x7A0B\\start.exe", L"", "D:\\??\\", false,
     true},
    {"BestFitLetterNoShortForm", L"D:\\Caf\xE9\\start.exe", L"", "D:\\Caf?\\",
     false, true},
    {"BestFitLetterShortFormIsLong", L"D:\\Caf\xE9\\start.exe", SameAsLong,
     "D:\\Caf?\\", false, true},
    {"BestFitSolidusShortFormIsLong",
     L"D:\\\x041A\x0443\x0440\x0441\xFF0F"
     L"1\\start.exe",
     SameAsLong, "D:\\\xCA\xF3\xF0\xF1?1\\", false, true},
    // A short form kept a letter the code page lacks: no better.
    {"ShortFormNotExact", L"D:\\Caf\xE9 \x8BFE\\start.exe", L"D:\\CAF\xE9~1\\",
     "D:\\Caf? ?\\", false, true},
};

class AnsiLauncherFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(AnsiLauncherFolderTest, SpellsAFolderThatNamesTheLauncherFolder) {
  const FolderCase& c = GetParam();
  std::vector<WideText> asked;
  const auto shortPathOf = [&](const WideText& folder) {
    asked.push_back(folder);
    return c.shortFolder == SameAsLong ? folder : c.shortFolder;
  };

  const AnsiSpelling folder =
      AnsiLauncherFolder(c.launcherPath, SpellInFakeCodePage, shortPathOf);
  EXPECT_EQ(folder.Text, c.folder);
  EXPECT_EQ(folder.Exact, c.exact);

  ASSERT_EQ(asked.size(), c.shortFormAsked ? 1u : 0u);
  if (c.shortFormAsked) {
    EXPECT_EQ(asked[0], LauncherFolder(c.launcherPath));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiLauncherFolderTest,
                         testing::ValuesIn(FolderCases), CaseName());

TEST(LauncherFolderTest, WideFolderEndsAtLastBackslash) {
  EXPECT_EQ(LauncherFolder(WideText(L"D:\\\x8BFE\xFF0F\\x\\start.exe")),
            L"D:\\\x8BFE\xFF0F\\x\\");
  EXPECT_EQ(LauncherFolder(WideText(L"start.exe")), L"");
}

}  // namespace
