// The real start.exe, end to end: the registry prepared by each test, the
// stand-in environment recording what it received, dialogs read back from
// their windows.
#include <gtest/gtest.h>

#include <set>

#include "launcher/launch_sequence.h"
#include "tests/support/case_name.h"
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
};

const ForeignNameCase ForeignNames[] = {
    {"KazakhFolder",
     L"\x041A\x0443\x0440\x0441 \x049B\x0430\x0437\x0430\x049B "
     L"\x0442\x0456\x043B\x0456",
     L"", 0},
    {"GreekFolder", L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1", L"", 0},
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

  const ExitSeen seen = WaitWatchingWindows(Launch(launcher), ExitTimeoutMs);

  ASSERT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(record["project-opens"], "1");
  EXPECT_EQ(record["project-first-line"], "this course");
  // Spelled exactly: today's bytes. Otherwise: the folder's short form.
  const std::wstring spelled =
      c.codePage == GetACP() ? folder : ShortPath(folder);
  ASSERT_FALSE(spelled.empty());
  EXPECT_EQ(record["command-line"], ExpectedLine(StandInCommand(), spelled));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignNameTest,
                         testing::ValuesIn(ForeignNames), CaseName());

TEST_F(LauncherTest, WaitsUntilTheEnvironmentEnds) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  const ProcessHandles launcher =
      Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
  ASSERT_FALSE(ReadRecord(record_, ExitTimeoutMs).empty());

  EXPECT_EQ(WaitForSingleObject(launcher.Process.get(), 1000), WAIT_TIMEOUT)
      << "start.exe ended while the environment ran";
  SetEvent(release_);
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  EXPECT_FALSE(seen.WindowShown);
}

// An environment that hands the work to another process and ends lets the
// launcher end too, while that process goes on.
TEST_F(LauncherTest, EndsWhenTheStartedProcessEnds) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  SetEnvironmentVariableA("STANDIN_SPAWN", "1");

  const ExitSeen seen = WaitWatchingWindows(
      Launch(LayOutCourse(scratch_.Path() + L"\\Course")), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u);
  auto copy = ReadRecord(record_ + L".spawned", ExitTimeoutMs);
  const UniqueHandle copyProcess(
      OpenProcess(SYNCHRONIZE, FALSE, std::stoul(copy["process-id"])));
  ASSERT_TRUE(copyProcess);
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

TEST_F(LauncherTest, WritesNoFileAndNoRegistryValue) {
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();
  SetEnvironmentVariableW(L"STANDIN_RECORD", nullptr);
  const std::wstring course = scratch_.Path() + L"\\Course";
  const std::wstring launcher = LayOutCourse(course);
  const std::string filesBefore = FolderSnapshot(scratch_.Path());
  const std::string machineBefore =
      RegistrySnapshot(HKEY_LOCAL_MACHINE, L"Software\\Classes");
  const std::string userBefore =
      RegistrySnapshot(HKEY_CURRENT_USER, L"Software");

  EXPECT_EQ(WaitWatchingWindows(Launch(launcher), ExitTimeoutMs).ExitCode, 0u);

  EXPECT_EQ(FolderSnapshot(scratch_.Path()), filesBefore);
  EXPECT_EQ(RegistrySnapshot(HKEY_LOCAL_MACHINE, L"Software\\Classes"),
            machineBefore);
  EXPECT_EQ(RegistrySnapshot(HKEY_CURRENT_USER, L"Software"), userBefore);
}

// The install notice, read back from its window.
std::wstring ExpectedNotice() {
  return L"\x0421\x043D\x0430\x0447\x0430\x043B\x0430 "
         L"\x043D\x0435\x043E\x0431\x0445\x043E\x0434\x0438\x043C\x043E "
         L"\x0443\x0441\x0442\x0430\x043D\x043E\x0432\x0438\x0442\x044C "
         L"\x0441\x0440\x0435\x0434\x0443 \"Orlavin 2000\"\r"
         L"\x0438\x0437 \x0441\x0435\x0442\x0438 Internet \x043F\x043E "
         L"\x0430\x0434\x0440\x0435\x0441\x0443  " +
         Wide(DownloadPageAddress);
}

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
  const ProcessHandles launcher = Launch(
      LayOutCourse(scratch_.Path() + L"\\Course", GetParam().launcherName));
  HWND dialog =
      WaitForDialog(GetProcessId(launcher.Process.get()), ExitTimeoutMs);
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(WindowText(dialog), GetParam().caption);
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
  // Even an environment registered meanwhile is not started.
  const ProcessHandles launcher =
      Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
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

  std::wstring notice = ExpectedNotice();
  notice.insert(notice.find(L'\r') + 1, L"\n");
  EXPECT_EQ(copied,
            L"---------------------------\r\n"
            L"start\r\n"
            L"---------------------------\r\n" +
                notice +
                L"\r\n---------------------------\r\n"
                L"OK   \r\n"
                L"---------------------------\r\n");
  PressKeys(dialog, {VK_ESCAPE});
  EXPECT_EQ(WaitWatchingWindows(launcher, 5000).ExitCode, 2u);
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
  bool iconShown = false;
  std::wstring text;
  for (const ControlSeen& control : ChildControls(box)) {
    if (control.WindowClass != L"Static") continue;
    if ((control.Style & SS_TYPEMASK) == SS_ICON)
      iconShown = true;
    else if (!control.Text.empty())
      text = control.Text;
  }
  EXPECT_TRUE(iconShown);
  const std::wstring head = L"Exception ERegistryException in module " +
                            GetParam().launcherName + L" at ";
  const std::wstring tail = L".\r\nInvalid data type for ''.\r\n";
  ASSERT_EQ(text.size(), head.size() + 8 + tail.size()) << Ansi(text);
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size() + 8), tail);
  const std::wstring address = text.substr(head.size(), 8);
  ASSERT_EQ(address.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos)
      << Ansi(text);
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
