// The real start.exe, end to end, wherever the course lies: the line the
// environment receives, from a plain folder, the root of a drive, a folder
// past 260 characters and a network folder. The other topics lie beside
// it (launcher_*_wintest.cc), in the same test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/network_path_form.h"
#include "tests/support/system_reason_win.h"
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

void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.name; }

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
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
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
    DeleteFileW((root_ + L"\\" KEPT_PROJECT_FILE_NAME).c_str());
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
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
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
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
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

// A course laid out through a network path, with a copy of the stand-in to
// show how the system gives a program there its own path; removed again.
class NetworkCourse {
 public:
  explicit NetworkCourse(const std::wstring& folder) : folder_(folder) {
    Check(CreateDirectoryW(folder_.c_str(), nullptr) ||
          GetLastError() == ERROR_ALREADY_EXISTS);
    Check(CreateDirectoryW((folder_ + L"\\main").c_str(), nullptr) ||
          GetLastError() == ERROR_ALREADY_EXISTS);
    const UniqueFile project(CreateFileW(
        (folder_ + L"\\" KEPT_PROJECT_FILE_NAME).c_str(), GENERIC_WRITE, 0,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    Check(static_cast<bool>(project));
    for (const wchar_t* program : {L"start.exe", L"stand_in_environment.exe"})
      Check(CopyFileW((ProductFolder() + L"\\" + program).c_str(),
                      (folder_ + L"\\" + program).c_str(), FALSE));
  }
  NetworkCourse(const NetworkCourse&) = delete;
  NetworkCourse& operator=(const NetworkCourse&) = delete;
  ~NetworkCourse() {
    for (const wchar_t* file : {L"start.exe", L"stand_in_environment.exe",
                                L"" KEPT_PROJECT_FILE_NAME})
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
                               SystemReason(course.Error()) + ")";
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
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);
  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record["command-line"], ExpectedLine(StandInCommand(), given));
  if (form == OwnPathForm::AsStarted) {
    EXPECT_EQ(record["project-opens"], "1");
  }
}

}  // namespace
