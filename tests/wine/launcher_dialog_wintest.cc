// start.exe's two dialogs, read back from their windows: the install notice
// (its caption, text, keys and copy) and the error box, and the windowing
// libraries loaded only for them.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "tests/support/case_name.h"
#include "tests/support/install_notice_text.h"
#include "tests/wine/launcher_fixture.h"

namespace {

// The install notice, read back from its window.
std::wstring ExpectedNotice() { return ExpectedWideInstallNotice; }

// The caption keeps every letter of the name, whatever the code page.
struct NoticeCase {
  const char* name;
  std::wstring launcherName;
  // What is left of the file name in these cases: the part before its first dot, with its first
  // letter as it stands and the rest in lower case. MyCourse.Setup.exe gives Mycourse, START.EXE
  // gives Start.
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

// GoogleTest finds this by argument-dependent lookup when it reports a parameter; without it the
// struct would be printed as raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.name; }

// LauncherTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NoticeTest : public LauncherTest,
                   public testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, ShowsTheNoticeCaptionedWithTheProgramTitle) {
  // SetUp has removed the associations, so the launcher finds no environment and shows the notice.
  // The launcher has a window here, hence the narrower trace.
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
      // The type of a static control is a number in the low bits, not a set of flags: SS_ICON is
      // 3, which is also SS_CENTER (1) and SS_RIGHT (2) together. So the whole masked value is
      // compared.
      EXPECT_NE(control.Style & SS_TYPEMASK, SS_ICON) << "an icon is shown";
      // Once found, the text stays found, whatever other static controls follow. One control has
      // to hold the whole notice.
      textShown = textShown || control.Text == ExpectedNotice();
    }
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(textShown);

  RECT frame{};
  GetWindowRect(dialog, &frame);
  // Left plus right is twice the middle of the dialog, and the screen's width is twice the middle
  // of the screen. The 1 allows for an odd remainder: 301 wide on 1024 lies from 361 to 662, a sum
  // of 1023.
  EXPECT_NEAR(frame.left + frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
  EXPECT_NEAR(frame.top + frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);

  PressKeys(dialog, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeNotStarted);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeTest, testing::ValuesIn(NoticeCases),
                         CaseName());

struct KeyCase {
  const char* name;
  WORD key;
};

const KeyCase ClosingKeys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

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
  // Registered only once the notice is up: any earlier, the launcher could find the command and
  // start the environment instead.
  ASSERT_TRUE(WriteCommand(StandInCommand()));

  PressKeys(dialog, {GetParam().key});

  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited) << "the notice did not close";
  EXPECT_EQ(seen.ExitCode, KeptExitCodeNotStarted);
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeKeyTest, testing::ValuesIn(ClosingKeys),
                         CaseName());

TEST_F(LauncherTest, CtrlCCopiesTheNotice) {
  // Text left from before would pass for the launcher's copy, and would also hide a lost key
  // press, which shows below as an empty clipboard.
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
  // The search goes on two past each CR, over the LF just put in; from the CR itself it would find
  // the same one for ever. In "a\rb" the CR is at 1, and the next search starts at 3, the b.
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
  // Copying leaves the notice open, so it still has to be closed for the launcher to end.
  PressKeys(dialog, {VK_ESCAPE});
  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeNotStarted);
}

// The windowing libraries load only for a dialog: while the environment
// runs, the launcher holds none of them. Wine loads them into no process
// that does not ask for them, so what is loaded is the launcher's doing.
struct LibraryCase {
  const char* name;
  // Also decides what the test waits for, how it lets the launcher end and which exit code it
  // expects.
  bool environmentRegistered;
  bool librariesLoaded;
};

const LibraryCase LibraryCases[] = {
    {"EnvironmentRunning", true, false},
    {"NoticeShown", false, true},
};

void PrintTo(const LibraryCase& c, std::ostream* out) { *out << c.name; }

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
    // The record shows that the environment has started. It then waits for release_, so the
    // launcher is still waiting for it while its modules are read.
    ASSERT_FALSE(ReadRecord(record_, ExitTimeoutMs).empty());
  } else {
    dialog = WaitForDialog(id, ExitTimeoutMs);
    ASSERT_NE(dialog, nullptr);
  }

  const std::set<std::wstring> modules = LoadedModules(id);
  // Every Windows program has kernel32.dll loaded. Without this check an empty list, from a failed
  // read, would pass as "no windowing library loaded".
  ASSERT_EQ(modules.count(L"kernel32.dll"), 1u) << "no module list read";
  for (const wchar_t* library : {L"user32.dll", L"gdi32.dll", L"comctl32.dll"})
    EXPECT_EQ(modules.count(library) == 1, c.librariesLoaded) << Ansi(library);

  // The launcher ends when its dialog is closed or, with no dialog, when the environment it waits
  // for is released.
  if (dialog)
    PressKeys(dialog, {VK_RETURN});
  else
    SetEvent(release_);
  const ExitSeen seen = WaitWatchingWindows(launcher, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, c.environmentRegistered
                               ? KeptExitCodeEnvironmentEnded
                               : KeptExitCodeNotStarted);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowingLibraryTest,
                         testing::ValuesIn(LibraryCases), CaseName());

// Where the code of start.exe lies, relative to its load address.
std::pair<DWORD, DWORD> CodeRange(const std::wstring& program) {
  const UniqueFile file(CreateFileW(program.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  // The headers have to lie within these first 4096 bytes. If nothing is read, the zeros give the
  // range 0 to 0, which no address is in, so the caller's check fails.
  std::string header(4096, '\0');
  DWORD got = 0;
  ReadFile(file.get(), &header[0], 4096, &got, nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(header.data());
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(header.data() +
                                                               dos->e_lfanew);
  // The end is the first address past the code: a base of 0x1000 and a size of 0x5000 take in
  // 0x1000 to 0x5FFF.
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

void PrintTo(const ErrorBoxCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxTest : public LauncherTest,
                     public testing::WithParamInterface<ErrorBoxCase> {};

TEST_P(ErrorBoxTest, WrongValueTypeEndsInTheErrorBox) {
  // A number, 42 in four little-endian bytes, where the launcher expects text. The length is given
  // because the string would otherwise stop at the first zero, after one byte.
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
  // The address differs from build to build, so only the text on both sides of it is fixed here.
  const std::wstring address =
      ReportAddress(shown.Text,
                    L"Exception ERegistryException in module " +
                        GetParam().launcherName + L" at ",
                    L".\r\nInvalid data type for ''.\r\n");
  // std::stoul throws on an empty string, so a text of another form has to end the test here, with
  // the text shown.
  ASSERT_FALSE(address.empty()) << Ansi(shown.Text);
  const DWORD at = std::stoul(address, nullptr, 16);
  const auto code = CodeRange(program);
  // Both sides count from the load address, so the check holds wherever the program was loaded.
  EXPECT_GE(at, code.first);
  EXPECT_LT(at, code.second);

  PressKeys(box, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(launcher, 5000);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeFatalError);
  // No record file was written: the launcher stopped at the value and did not go on to start
  // anything that records.
  EXPECT_FALSE(EnvironmentStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxTest, testing::ValuesIn(ErrorBoxCases),
                         CaseName());

}  // namespace
