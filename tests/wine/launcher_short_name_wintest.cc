// start.exe in folders named in letters the ANSI code page lacks or spells
// by near ones, reached through their short forms, and the tests' scratch
// folder given in its short form.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// In the ANSI code page, a letter it lacks as the default character.
std::string StrictAnsi(const std::wstring& text) {
  std::string ansi(text.size() * 2 + 1, '\0');
  ansi.resize(WideCharToMultiByte(
      CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
      &ansi[0], static_cast<int>(ansi.size()), nullptr, nullptr));
  return ansi;
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t shortPath[MAX_PATH] = L"";
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
  return length > 0 && length < MAX_PATH ? shortPath : L"";
}

// Courses named in letters the ANSI code page may lack, or replaces by near
// ones. The environment, an ANSI program, must open the course's own
// project through the line, even when a folder of the near spelling holds
// another course.
struct ForeignNameCase {
  const char* name;
  std::wstring folder;
  std::wstring decoy;  // a folder of the near spelling; "" for none
  unsigned codePage;   // the ANSI code page that spells folder; 0 for none
  bool shortNameRemoved = false;  // as on a volume with short names off
};

// Removes folder's short name (SetFileShortNameW with an empty name), as a
// volume with short names off would have made it; the system's error, or
// ERROR_SUCCESS. Needs the restore privilege, an administrator's.
DWORD RemoveShortName(const std::wstring& folder) {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
    const UniqueHandle owned(token);
    TOKEN_PRIVILEGES restore{};
    restore.PrivilegeCount = 1;
    restore.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege",
                              &restore.Privileges[0].Luid))
      AdjustTokenPrivileges(token, FALSE, &restore, 0, nullptr, nullptr);
  }
  const UniqueFile opened(
      CreateFileW(folder.c_str(), GENERIC_WRITE | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened) return GetLastError();
  return SetFileShortNameW(opened.get(), L"") ? ERROR_SUCCESS : GetLastError();
}

const ForeignNameCase ForeignNames[] = {
    {"KazakhFolder",
     L"\x041A\x0443\x0440\x0441 \x049B\x0430\x0437\x0430\x049B "
     L"\x0442\x0456\x043B\x0456",
     L"", 0},
    {"GreekFolder", L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1", L"", 0},
    // The documented outcome wherever the folder has no short name; the
    // workflow turns short names on for the others.
    {"GreekFolderWithoutShortName", L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1",
     L"", 0, true},
    {"ChineseFolder", L"\x8BFE\x7A0B", L"", 0},
    {"BestFitLetter", L"Caf\xE9", L"Cafe", 1252},
    {"FullWidthSolidus",
     L"\x041A\x0443\x0440\x0441\xFF0F"
     L"1",
     L"\x041A\x0443\x0440\x0441\\1", 0},
};

void PrintTo(const ForeignNameCase& c, std::ostream* out) { *out << c.name; }

class ForeignNameTest : public LauncherTest,
                        public testing::WithParamInterface<ForeignNameCase> {};

TEST_P(ForeignNameTest, EnvironmentOpensTheCoursesOwnProject) {
  const ForeignNameCase& c = GetParam();
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();
  if (!c.decoy.empty())
    LayOutCourse(scratch_.Path() + L"\\" + c.decoy, L"start.exe", L"start.exe",
                 "another course\r\n");
  const std::wstring folder = scratch_.Path() + L"\\" + c.folder;
  const std::wstring launcher =
      LayOutCourse(folder, L"start.exe", L"start.exe", "this course\r\n");

  if (c.shortNameRemoved) {
    // Not under Wine: Wine 8's SetFileShortNameW is a stub that ends the
    // program. A Wine that gives the folder no short form runs the case.
    const std::string removal =
        RunsUnderWine() ? "Wine makes one for every long name"
                        : "SetFileShortNameW: error " +
                              std::to_string(RemoveShortName(folder));
    const std::wstring left = ShortPath(folder);
    if (AnsiCarries(left))
      GTEST_SKIP() << "this system keeps the folder's short name " << Ansi(left)
                   << " (" << removal
                   << "), so no folder without one can be made here";
  }

  const ExitSeen seen = WaitWatchingWindows(Launch(launcher), ExitTimeoutMs);

  ASSERT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  auto record = ReadRecord(record_, 2000);
  const std::wstring shortForm = ShortPath(folder);
  // The launcher takes the short form only where the code page spells it.
  if (c.codePage != GetACP() && !AnsiCarries(shortForm)) {
    // A volume that makes no short names (exFAT, NTFS with 8.3 names off,
    // as reported of hosted Windows): the documented outcome.
    std::printf(
        "[   NOTE   ] %s: this volume gives the folder no short name, "
        "so the launcher spells it inexactly and the environment "
        "cannot open the project\n",
        c.name);
    EXPECT_EQ(record["project-opens"], "0");
    EXPECT_EQ(record["command-line"],
              StandInCommand() + " \"" + StrictAnsi(folder) +
                  "\\" KEPT_PROJECT_FILE_NAME "\"" + Switches);
    return;
  }
  EXPECT_EQ(record["project-opens"], "1");
  EXPECT_EQ(record["project-first-line"], "this course");
  // Spelled exactly: today's bytes. Otherwise: the folder's short form.
  const std::wstring spelled = c.codePage == GetACP() ? folder : shortForm;
  EXPECT_EQ(record["command-line"], ExpectedLine(StandInCommand(), spelled));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignNameTest,
                         testing::ValuesIn(ForeignNames), CaseName());

// The case this program runs again with its scratch folder given short.
constexpr wchar_t CaseBelowAShortScratch[] =
    L"Cases/LauncherLocationTest.EnvironmentReceivesTheExactLine/PlainFolder";
constexpr DWORD CaseRunTimeoutMs = 60000;

// The whole of a small file; "" when it cannot be read.
std::string FileText(const std::wstring& path) {
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  std::string text(1 << 16, '\0');
  DWORD got = 0;
  if (!file || !ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size()),
                         &got, nullptr))
    return "";
  text.resize(got);
  return text;
}

// LAUNCHER_TEST_SCRATCH in its short (8.3) form serves in its long form: a
// program started below it gets its own path in the long form, so no line
// a case expects would hold otherwise. This program runs one such case
// again with the folder so given, its output kept apart.
TEST(ScratchFolderTest, GivenInItsShortFormServesInItsLongForm) {
  const ScratchFolder scratch;
  const std::wstring given = scratch.Path() + L"\\Scratch given short";
  ASSERT_TRUE(CreateDirectoryW(given.c_str(), nullptr));
  const std::wstring shortForm = ShortPath(given);
  if (shortForm.empty() || shortForm == given)
    GTEST_SKIP() << "this volume gives " << Ansi(given) << " no short form";
  const std::wstring output = scratch.Path() + L"\\output.txt";
  const std::wstring report = scratch.Path() + L"\\report.xml";
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=" +
                      CaseBelowAShortScratch + L" \"--gtest_output=xml:" +
                      report + L"\"";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const UniqueFile written(CreateFileW(output.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(written);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = written.get();
  PROCESS_INFORMATION started{};
  wchar_t before[MAX_PATH] = L"";
  const bool wasSet =
      GetEnvironmentVariableW(L"LAUNCHER_TEST_SCRATCH", before, MAX_PATH) > 0;
  SetEnvironmentVariableW(L"LAUNCHER_TEST_SCRATCH", shortForm.c_str());
  const BOOL created =
      CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                     scratch.Path().c_str(), &startup, &started);
  SetEnvironmentVariableW(L"LAUNCHER_TEST_SCRATCH", wasSet ? before : nullptr);
  ASSERT_TRUE(created) << "error " << GetLastError();
  const ProcessHandles run(started);

  const ExitSeen seen = WaitWatchingWindows(run, CaseRunTimeoutMs);

  const std::string shown =
      "\nits output, with LAUNCHER_TEST_SCRATCH=" + Ansi(shortForm) + ":\n" +
      FileText(output);
  EXPECT_TRUE(seen.Exited) << "still running" << shown;
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded) << shown;
  const std::string results = FileText(report);
  EXPECT_NE(results.find("tests=\"1\" failures=\"0\""), std::string::npos)
      << "the case ran not once, or failed" << shown;
}

}  // namespace
