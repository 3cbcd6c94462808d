// What the end-to-end tests need around the real start.exe: scratch course
// folders, starting and watching processes, the stand-in's record, and the
// dialogs of another process.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/handles_win.h"
#include "tests/wine/launcher_test_support_snapshot.h"

// Wide to ANSI and back, in the system's ANSI code page.
std::string Ansi(const std::wstring& text);
std::wstring Wide(const std::string& text);

// The folder of the programs under test: start.exe, the stand-in and the
// planted DLL. The one LAUNCHER_TEST_PROGRAMS names, else this program's own
// (as in the bundle for Windows, where they lie side by side).
std::wstring ProductFolder();

// Whether this runs under Wine rather than on Windows.
bool RunsUnderWine();

// Whether this is a plain Wine run (`wine cmd /c run-tests.cmd`), which may
// lack what the Wine side (tools/lib/wine-env) always gives: the DLL overrides,
// a drive and a network folder.
bool PlainWineRun();

// A process id from a record's field; 0, with a failure that shows the
// record, when the field holds none.
DWORD ProcessIdIn(const std::map<std::string, std::string>& record,
                  const std::string& field = "process-id");

// The record as it was read, for failure messages.
std::string Shown(const std::map<std::string, std::string>& record);

// Whether the ANSI code page spells text exactly: no near letters, nothing
// lost.
bool AnsiCarries(const std::wstring& text);

// The path as the ANSI code page spells it, for a command an ANSI program
// starts: the path itself, else a copy of the file in a folder the code
// page spells (removed at exit), else its short form. Where there is none, the
// program ends at once, saying so in one line.
std::string AnsiProgramPath(const std::wstring& program);

// The tests' scratch folder, ending in a backslash, in the long form the
// ANSI code page carries: the one LAUNCHER_TEST_SCRATCH names (a full path,
// made when missing; one that cannot serve ends the program, saying so),
// else %TEMP%, or the system's own where %TEMP% lies outside the code page
// (a user named in another script).
std::wstring AnsiTempFolder();

// A new empty folder under AnsiTempFolder(), removed with all it holds.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

// Creates folder (and its parents, however long), main\main.prj in it
// holding projectText and a copy of the built launcher (start.exe or a test
// build of it) named launcherName; returns the launcher's path.
std::wstring LayOutCourse(const std::wstring& folder,
                          const std::wstring& launcherName = L"start.exe",
                          const std::wstring& builtLauncher = L"start.exe",
                          const std::string& projectText = std::string());

// Writes a short text file at path: registered as the environment, it is
// a file that process creation refuses as no program.
void WriteNotAProgram(const std::wstring& path);

// Starts program with the given arguments in the given current directory.
ProcessHandles StartProcess(const std::wstring& program,
                            const std::wstring& arguments,
                            const std::wstring& currentDirectory);

// No launcher ends with this code; a test still seeing it never saw an exit.
inline constexpr DWORD ExitCodeNeverSeen = 0xDEADBEEF;

struct ExitSeen {
  bool Exited = false;  // by itself, before the time ran out
  DWORD ExitCode = ExitCodeNeverSeen;
  bool WindowShown = false;  // a visible top-level window of the process
};

// Waits up to timeoutMs for the process to end, watching for its windows.
// A process still running then is terminated.
ExitSeen WaitWatchingWindows(const ProcessHandles& process, DWORD timeoutMs);

// The stand-in's record as key=value pairs, waiting up to timeoutMs for it
// to be written; empty when it never was.
std::map<std::string, std::string> ReadRecord(const std::wstring& file,
                                              DWORD timeoutMs);

// A visible dialog (class #32770) of the process, waited for up to timeoutMs.
// Once one shows, it prints a line that begins with DialogShownMark.
inline constexpr char DialogShownMark[] = "[  DIALOG  ] shown by";
HWND WaitForDialog(DWORD processId, DWORD timeoutMs);

struct ControlSeen {
  std::wstring WindowClass;
  std::wstring Text;
  LONG Style = 0;
};

std::wstring WindowText(HWND window);
std::vector<ControlSeen> ChildControls(HWND dialog);

// The error box's text and whether it shows an icon.
struct ErrorBoxSeen {
  std::wstring Text;
  bool IconShown = false;
};
ErrorBoxSeen ReadErrorBox(HWND box);

// The address in an error report: the eight upper-case hex digits between
// before and after, when text is exactly those three; "" otherwise.
std::wstring ReportAddress(const std::wstring& text, const std::wstring& before,
                           const std::wstring& after);

// Presses the keys (virtual-key codes, held together) as real input.
void PressKeys(HWND target, const std::vector<WORD>& keys);

// The clipboard's Unicode text, waited for up to timeoutMs to be non-empty.
std::wstring ClipboardText(DWORD timeoutMs);
void ClearClipboard();

// The lower-cased file names of the modules loaded in the process.
std::set<std::wstring> LoadedModules(DWORD processId);

// The same names, each with the full path it was loaded from.
std::map<std::wstring, std::wstring> LoadedModulePaths(DWORD processId);

// The parts of text between separators; none for "", and no empty part
// after a closing separator.
std::vector<std::string> Split(const std::string& text, char separator);
