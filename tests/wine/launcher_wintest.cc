// The real start.exe, end to end: the registry prepared by each test, the
// stand-in environment recording what it received, dialogs read back from
// their windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/install_notice_text.h"
#include "tests/support/network_path_form.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// Where the course lies, relative to the scratch folder.
struct LocationCase {
  const char* name;
  std::wstring folder;
  unsigned codePage;  // the ANSI code page that spells folder; 0 for any
};

const LocationCase Locations[] = {
    {"PlainFolder", L"Course", 0},
    {"BlanksInFolder", L"My Course 2000", 0},
    {"CyrillicFolder",
     L"\x041A\x0443\x0440\x0441 \x0444\x0438\x0437\x0438\x043A\x0438", 1251},
    {"LatinLettersFolder",
     L"\xDC"
     L"bung caf\xE9",
     1252},
};

class LauncherLocationTest : public LauncherTest,
                             public testing::WithParamInterface<LocationCase> {
};

// The environment gets the registered command as stored, placeholder,
// reference and trailing blanks included, then the quoted project path
// beside the launcher and the switches; it inherits the launcher's current
// directory and environment; the launcher's own arguments change nothing,
// and the environment's exit code does not reach the launcher's.
TEST_P(LauncherLocationTest, EnvironmentReceivesTheExactLine) {
  if (GetParam().codePage != 0 && GetParam().codePage != GetACP())
    GTEST_SKIP() << "needs the code page " << GetParam().codePage;
  const std::string command = StandInCommand() + " \"%1\" %SystemRoot%  ";
  ASSERT_TRUE(WriteCommand(command));
  DoNotWait();
  SetEnvironmentVariableA("STANDIN_EXIT", "7");
  const std::wstring folder = scratch_.Path() + L"\\" + GetParam().folder;
  const std::wstring launcher = LayOutCourse(folder);

  const ExitSeen seen = WaitWatchingWindows(
      Launch(launcher, L" \"C:\\other\\main.prj\" /NoRun"), ExitTimeoutMs);

  ASSERT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record["command-line"], ExpectedLine(command, folder));
  EXPECT_EQ(record["current-directory"], Ansi(scratch_.Path()));
  EXPECT_EQ(record["marker"], MarkerValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherLocationTest,
                         testing::ValuesIn(Locations), CaseName());

// A drive whose root holds nothing but a course: one named by
// LAUNCHER_TEST_DRIVE (under Wine, a link in the prefix that its Wine side
// made), else a free letter mapped to a folder, as subst does. Wine's
// DefineDosDevice makes no drive, so there the case skips unless one is
// named; Windows always makes one, so there the case never skips.
class CourseDrive {
 public:
  explicit CourseDrive(const std::wstring& folder) {
    wchar_t given[8] = L"";
    const DWORD length =
        GetEnvironmentVariableW(L"LAUNCHER_TEST_DRIVE", given, 8);
    if (length == 2 && given[1] == L':') {
      root_ = given;
      return;
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'Z'; letter >= L'D' && root_.empty(); --letter) {
      if (used & (1u << (letter - L'A'))) continue;
      const std::wstring drive = {letter, L':'};
      if (!DefineDosDeviceW(0, drive.c_str(), folder.c_str())) {
        missing_ = "DefineDosDeviceW failed with error " +
                   std::to_string(GetLastError());
        continue;
      }
      if (GetFileAttributesW((drive + L"\\").c_str()) !=
          INVALID_FILE_ATTRIBUTES) {
        root_ = drive;
        mapped_ = true;
        return;
      }
      missing_ =
          "DefineDosDeviceW made no drive (the last tried: " + Ansi(drive) +
          ")";
      DefineDosDeviceW(DDD_REMOVE_DEFINITION, drive.c_str(), nullptr);
    }
    if (missing_.empty()) missing_ = "no drive letter from D: to Z: is free";
  }
  CourseDrive(const CourseDrive&) = delete;
  CourseDrive& operator=(const CourseDrive&) = delete;
  ~CourseDrive() {
    if (root_.empty()) return;
    DeleteFileW((root_ + L"\\start.exe").c_str());
    DeleteFileW((root_ + L"\\main\\main.prj").c_str());
    RemoveDirectoryW((root_ + L"\\main").c_str());
    if (mapped_)
      DefineDosDeviceW(DDD_REMOVE_DEFINITION, root_.c_str(), nullptr);
  }
  const std::wstring& Root() const { return root_; }       // "X:"; "" for none
  const std::string& Missing() const { return missing_; }  // why none

 private:
  std::wstring root_;
  std::string missing_;
  bool mapped_ = false;
};

TEST_F(LauncherTest, LaunchesFromTheRootOfADrive) {
  const CourseDrive drive(scratch_.Path() + L"\\Drive");
  if (drive.Root().empty() && RunsUnderWine())
    GTEST_SKIP() << "no drive for a course: " << drive.Missing()
                 << " (Wine's DefineDosDevice makes none), and "
                    "LAUNCHER_TEST_DRIVE names none";
  ASSERT_FALSE(drive.Root().empty())
      << "no drive could be made: " << drive.Missing();
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();

  const ExitSeen seen =
      WaitWatchingWindows(Launch(LayOutCourse(drive.Root())), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  EXPECT_EQ(ReadRecord(record_, 2000)["command-line"],
            ExpectedLine(StandInCommand(), drive.Root()));
}

// The launcher reads its own path with a growing buffer.
TEST_F(LauncherTest, LaunchesFromAFolderOver260CharactersLong) {
  const std::wstring folder =
      scratch_.Path() + L"\\" + std::wstring(120, L'a') + L"\\" +
      std::wstring(120, L'b') + L"\\" + std::wstring(60, L'c');
  ASSERT_GT(folder.size(), 260u);
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();
  const std::wstring launcher = LayOutCourse(folder);
  std::wstring line = L"\"" + launcher + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(launcher.c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                      nullptr, scratch_.Path().c_str(), &startup, &started))
    GTEST_SKIP() << "this system starts no program from a path of "
                 << launcher.size() << " characters (error " << GetLastError()
                 << "), as Wine's process creation; under Wine the runner "
                    "checks this case by starting start.exe from the host "
                    "(tests/wine/long-folder-test)";
  const ProcessHandles process(started);

  const ExitSeen seen = WaitWatchingWindows(process, ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  EXPECT_EQ(ReadRecord(record_, 2000)["command-line"],
            ExpectedLine(StandInCommand(), folder));
}

// The root of a network folder: the share the Wine side of the runner
// linked (LAUNCHER_TEST_SHARE, \\server\share), else, on Windows, folder
// through its drive's administrative share (\\localhost\C$\...); "" for
// none.
std::wstring NetworkRoot(const std::wstring& folder) {
  wchar_t given[MAX_PATH] = L"";
  const DWORD length =
      GetEnvironmentVariableW(L"LAUNCHER_TEST_SHARE", given, MAX_PATH);
  if (length > 2 && length < MAX_PATH) return given;
  if (RunsUnderWine() || folder.size() < 3 || folder[1] != L':' ||
      folder[2] != L'\\')
    return L"";
  return L"\\\\localhost\\" + folder.substr(0, 1) + L"$" + folder.substr(2);
}

// The system's text for error code, for a message.
std::string SystemText(DWORD code) {
  wchar_t text[512] = L"";
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, text, 512, nullptr);
  std::wstring trimmed(text, length);
  trimmed.erase(trimmed.find_last_not_of(L" \t\r\n") + 1);
  return "error " + std::to_string(code) + ": " + Ansi(trimmed);
}

// A course laid out through a network path, with a copy of the stand-in to
// show how the system gives a program there its own path; removed again.
class NetworkCourse {
 public:
  explicit NetworkCourse(const std::wstring& folder) : folder_(folder) {
    Check(CreateDirectoryW(folder_.c_str(), nullptr) ||
          GetLastError() == ERROR_ALREADY_EXISTS);
    Check(CreateDirectoryW((folder_ + L"\\main").c_str(), nullptr) ||
          GetLastError() == ERROR_ALREADY_EXISTS);
    const UniqueFile project(
        CreateFileW((folder_ + L"\\main\\main.prj").c_str(), GENERIC_WRITE, 0,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    Check(static_cast<bool>(project));
    for (const wchar_t* program : {L"start.exe", L"stand_in_environment.exe"})
      Check(CopyFileW((ProductFolder() + L"\\" + program).c_str(),
                      (folder_ + L"\\" + program).c_str(), FALSE));
  }
  NetworkCourse(const NetworkCourse&) = delete;
  NetworkCourse& operator=(const NetworkCourse&) = delete;
  ~NetworkCourse() {
    for (const wchar_t* file :
         {L"start.exe", L"stand_in_environment.exe", L"main\\main.prj"})
      DeleteFileW((folder_ + L"\\" + file).c_str());
    RemoveDirectoryW((folder_ + L"\\main").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Launcher() const { return folder_ + L"\\start.exe"; }
  std::wstring StandIn() const {
    return folder_ + L"\\stand_in_environment.exe";
  }
  // The system's error of the first step that failed; ERROR_SUCCESS when
  // the course is all there.
  DWORD Error() const { return error_; }

 private:
  void Check(bool done) {
    if (!done && error_ == ERROR_SUCCESS) error_ = GetLastError();
  }

  std::wstring folder_;
  DWORD error_ = ERROR_SUCCESS;
};

std::string WineVersion() {
  using WineGetVersion = const char*(CDECL*)();
  const auto version = reinterpret_cast<WineGetVersion>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  return version ? version() : "";
}

// The environment gets the project by its network path, \\server\share\...
// Windows' administrative share may be off or out of reach on a machine:
// that skips, with the system's reason; the Wine side always makes its share.
TEST_F(LauncherTest, LaunchesFromANetworkFolder) {
  const std::wstring root = NetworkRoot(scratch_.Path());
  if (root.empty() && RunsUnderWine()) {
    // Wine has no administrative shares (\\localhost\C$ gives error 66),
    // and no program inside it can link one.
    ASSERT_TRUE(PlainWineRun())
        << "the Wine side gave no network folder: LAUNCHER_TEST_SHARE names "
           "the dosdevices\\unc link that tests/wine/run-in-wine and "
           "run-windows-tests make";
    GTEST_SKIP() << "a plain Wine run: no network folder, which only the "
                    "Wine side can make (a dosdevices\\unc link, named by "
                    "LAUNCHER_TEST_SHARE; tests/wine/run-windows-tests makes "
                    "one)";
  }
  ASSERT_FALSE(root.empty())
      << "the scratch folder " << Ansi(scratch_.Path())
      << " lies on no drive with an administrative share";
  const std::wstring folder = root + L"\\Course";
  const NetworkCourse course(folder);
  if (course.Error() != ERROR_SUCCESS) {
    const std::string reason = "the course cannot be laid out in " +
                               Ansi(folder) + " (" +
                               SystemText(course.Error()) + ")";
    ASSERT_FALSE(RunsUnderWine()) << reason;
    GTEST_SKIP() << reason << ": the share is out of reach on this machine";
  }
  DoNotWait();

  const ExitSeen probe =
      WaitWatchingWindows(Launch(course.StandIn()), ExitTimeoutMs);
  ASSERT_TRUE(probe.Exited);
  const std::string probePath = ReadRecord(record_, 2000)["program-path"];
  ASSERT_FALSE(probePath.empty()) << "the stand-in on the share never ran";
  const std::string started = Ansi(course.StandIn());
  const OwnPathForm form = FormOfOwnPath(RunsUnderWine(), probePath, started);
  ASSERT_NE(form, OwnPathForm::Wrong)
      << "the path a program on the share started as " << started
      << " gets as its own (GetModuleFileNameW): " << probePath;
  // Under Wine 8 the launcher's own path, and so the project's, is in the
  // same form: the line must carry it, though nothing opens by it.
  const std::wstring given =
      form == OwnPathForm::AsStarted ? folder : L"UNC" + folder.substr(1);
  if (RunsUnderWine())
    std::printf(
        "[   NOTE   ] this Wine (%s) gives a program on the share its own "
        "path as %s%s\n",
        WineVersion().c_str(), probePath.c_str(),
        form == OwnPathForm::AsStarted
            ? ", as Windows does"
            : ", without its leading backslashes: the line is checked, not "
              "whether the project opens by it");
  DeleteFileW(record_.c_str());
  ASSERT_TRUE(WriteCommand(StandInCommand()));

  const ExitSeen seen =
      WaitWatchingWindows(Launch(course.Launcher()), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record["command-line"], ExpectedLine(StandInCommand(), given));
  if (form == OwnPathForm::AsStarted) {
    EXPECT_EQ(record["project-opens"], "1");
  }
}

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
  EXPECT_EQ(seen.ExitCode, 0u);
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
    EXPECT_EQ(record["command-line"], StandInCommand() + " \"" +
                                          StrictAnsi(folder) +
                                          "\\main\\main.prj\"" + Switches);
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
  EXPECT_EQ(seen.ExitCode, 0u) << shown;
  const std::string results = FileText(report);
  EXPECT_NE(results.find("tests=\"1\" failures=\"0\""), std::string::npos)
      << "the case ran not once, or failed" << shown;
}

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
  EXPECT_EQ(seen.ExitCode, 0u);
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
  EXPECT_EQ(seen.ExitCode, 0u);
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

// Kept exactly: the environment starts at normal priority in a console of
// its own. Its console build has a console window only when given one.
// Wine 8 starts every process at normal priority, so only Windows shows a
// wrong priority class here.
TEST_F(LauncherTest, EnvironmentStartsAtNormalPriorityInAConsoleOfItsOwn) {
  ASSERT_TRUE(WriteCommand(
      "\"" +
      AnsiSpelling(ProductFolder() + L"\\stand_in_environment_console.exe") +
      "\""));
  DoNotWait();

  const ExitSeen seen = WaitWatchingWindows(
      Launch(LayOutCourse(scratch_.Path() + L"\\Course")), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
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

// The install notice, read back from its window.
std::wstring ExpectedNotice() { return ExpectedWideInstallNotice; }

// The caption keeps every letter of the name, whatever the code page.
struct NoticeCase {
  const char* name;
  std::wstring launcherName;
  std::wstring caption;
};

const NoticeCase NoticeCases[] = {
    {"UpperCaseName", L"START.EXE", L"Start"},
    {"NameWithDots", L"MyCourse.Setup.exe", L"Mycourse"},
    {"CyrillicName", L"\x041A\x0423\x0420\x0421.EXE",
     L"\x041A\x0443\x0440\x0441"},
    {"FullWidthSolidusName",
     L"\x041A\x0423\x0420\x0421\xFF0F"
     L"1.EXE",
     L"\x041A\x0443\x0440\x0441\xFF0F"
     L"1"},
    {"GreekName", L"\x039C\x0386\x0398\x0397\x039C\x0391.exe",
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1"},
    {"ChineseName", L"\x8BFE\x7A0B.exe", L"\x8BFE\x7A0B"},
};

class NoticeTest : public LauncherTest,
                   public testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, ShowsTheNoticeCaptionedWithTheProgramTitle) {
  const ProcessHandles launcher = LaunchStartingNothing(
      LayOutCourse(scratch_.Path() + L"\\Course", GetParam().launcherName),
      TraceProcessCreation);
  HWND dialog =
      WaitForDialog(GetProcessId(launcher.Process.get()), ExitTimeoutMs);
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(WindowText(dialog), GetParam().caption);
  // So that it opens in front of the window the user opened the course from.
  EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & DS_SETFOREGROUND,
            DS_SETFOREGROUND)
      << "the notice does not ask for the foreground";
  int buttons = 0;
  bool textShown = false;
  for (const ControlSeen& control : ChildControls(dialog)) {
    if (control.WindowClass == L"Button") {
      ++buttons;
      EXPECT_EQ(control.Text, L"OK");
    } else if (control.WindowClass == L"Static") {
      EXPECT_NE(control.Style & SS_TYPEMASK, SS_ICON) << "an icon is shown";
      textShown = textShown || control.Text == ExpectedNotice();
    }
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(textShown);

  RECT frame{};
  GetWindowRect(dialog, &frame);
  EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
  EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);

  PressKeys(dialog, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 2u);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeTest, testing::ValuesIn(NoticeCases),
                         CaseName());

struct KeyCase {
  const char* name;
  WORD key;
};

const KeyCase ClosingKeys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}};

class NoticeKeyTest : public LauncherTest,
                      public testing::WithParamInterface<KeyCase> {};

TEST_P(NoticeKeyTest, KeyClosesTheNoticeAndNothingStarts) {
  // Even an environment registered meanwhile is not started, nor is
  // anything else.
  const ProcessHandles launcher = LaunchStartingNothing(
      LayOutCourse(scratch_.Path() + L"\\Course"), TraceProcessCreation);
  HWND dialog =
      WaitForDialog(GetProcessId(launcher.Process.get()), ExitTimeoutMs);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WriteCommand(StandInCommand()));

  PressKeys(dialog, {GetParam().key});

  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited) << "the notice did not close";
  EXPECT_EQ(seen.ExitCode, 2u);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeKeyTest, testing::ValuesIn(ClosingKeys),
                         CaseName());

TEST_F(LauncherTest, CtrlCCopiesTheNotice) {
  ClearClipboard();
  const ProcessHandles launcher =
      Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
  HWND dialog =
      WaitForDialog(GetProcessId(launcher.Process.get()), ExitTimeoutMs);
  ASSERT_NE(dialog, nullptr);

  PressKeys(dialog, {VK_CONTROL, 'C'});
  std::wstring copied = ClipboardText(3000);
  // Input made up under a bare X server is now and then lost while the
  // foreground settles; a user would press again too.
  if (copied.empty()) {
    PressKeys(dialog, {VK_CONTROL, 'C'});
    copied = ClipboardText(5000);
  }

  // Each of the notice's bare line breaks as CR LF, however many lines.
  std::wstring notice = ExpectedNotice();
  for (auto at = notice.find(L'\r'); at != std::wstring::npos;
       at = notice.find(L'\r', at + 2))
    notice.insert(at + 1, L"\n");
  EXPECT_EQ(copied,
            L"---------------------------\r\n"
            L"start\r\n"
            L"---------------------------\r\n" +
                notice +
                L"\r\n---------------------------\r\n"
                L"OK   \r\n"
                L"---------------------------\r\n");
  PressKeys(dialog, {VK_ESCAPE});
  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 2u);
}

// The windowing libraries load only for a dialog: while the environment
// runs, the launcher holds none of them. Wine loads them into no process
// that does not ask for them, so what is loaded is the launcher's doing.
struct LibraryCase {
  const char* name;
  bool environmentRegistered;
  bool librariesLoaded;
};

const LibraryCase LibraryCases[] = {
    {"EnvironmentRunning", true, false},
    {"NoticeShown", false, true},
};

class WindowingLibraryTest : public LauncherTest,
                             public testing::WithParamInterface<LibraryCase> {};

TEST_P(WindowingLibraryTest, LoadedOnlyForADialog) {
  const LibraryCase& c = GetParam();
  if (c.environmentRegistered) {
    ASSERT_TRUE(WriteCommand(StandInCommand()));
  }
  const ProcessHandles launcher =
      Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
  const DWORD id = GetProcessId(launcher.Process.get());
  HWND dialog = nullptr;
  if (c.environmentRegistered) {
    ASSERT_FALSE(ReadRecord(record_, ExitTimeoutMs).empty());
  } else {
    dialog = WaitForDialog(id, ExitTimeoutMs);
    ASSERT_NE(dialog, nullptr);
  }

  const std::set<std::wstring> modules = LoadedModules(id);
  ASSERT_EQ(modules.count(L"kernel32.dll"), 1u) << "no module list read";
  for (const wchar_t* library : {L"user32.dll", L"gdi32.dll", L"comctl32.dll"})
    EXPECT_EQ(modules.count(library) == 1, c.librariesLoaded) << Ansi(library);

  if (dialog)
    PressKeys(dialog, {VK_RETURN});
  else
    SetEvent(release_);
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, c.environmentRegistered ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowingLibraryTest,
                         testing::ValuesIn(LibraryCases), CaseName());

// Where the code of start.exe lies, relative to its load address.
std::pair<DWORD, DWORD> CodeRange(const std::wstring& program) {
  const UniqueFile file(CreateFileW(program.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  std::string header(4096, '\0');
  DWORD got = 0;
  ReadFile(file.get(), &header[0], 4096, &got, nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(header.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(header.data() +
                                                               dos->e_lfanew);
  return {nt->OptionalHeader.BaseOfCode,
          nt->OptionalHeader.BaseOfCode + nt->OptionalHeader.SizeOfCode};
}

// The box names the program file by its own letters, whatever the code page.
struct ErrorBoxCase {
  const char* name;
  std::wstring launcherName;
};

const ErrorBoxCase ErrorBoxCases[] = {
    {"PlainName", L"start.exe"},
    {"NameInAnyScript",
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1\xFF0F\x8BFE.exe"},
};

class ErrorBoxTest : public LauncherTest,
                     public testing::WithParamInterface<ErrorBoxCase> {};

TEST_P(ErrorBoxTest, WrongValueTypeEndsInTheErrorBox) {
  ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, REG_DWORD,
                              std::string("\x2A\0\0\0", 4)));
  const std::wstring program =
      LayOutCourse(scratch_.Path() + L"\\Course", GetParam().launcherName);
  const ProcessHandles launcher = Launch(program);
  HWND box = WaitForDialog(GetProcessId(launcher.Process.get()), ExitTimeoutMs);
  ASSERT_NE(box, nullptr);

  EXPECT_EQ(WindowText(box), L"Application Error");
  const ErrorBoxSeen shown = ReadErrorBox(box);
  EXPECT_TRUE(shown.IconShown);
  const std::wstring address =
      ReportAddress(shown.Text,
                    L"Exception ERegistryException in module " +
                        GetParam().launcherName + L" at ",
                    L".\r\nInvalid data type for ''.\r\n");
  ASSERT_FALSE(address.empty()) << Ansi(shown.Text);
  const DWORD at = std::stoul(address, nullptr, 16);
  const auto code = CodeRange(program);
  EXPECT_GE(at, code.first);
  EXPECT_LT(at, code.second);

  PressKeys(box, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 1u);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxTest, testing::ValuesIn(ErrorBoxCases),
                         CaseName());

}  // namespace
