// The launcher's program entry and the platform half of its sequence.
#include <windows.h>

#include <climits>

#include "launcher/debugger_messages.h"
#include "launcher/exit_codes.h"
#include "launcher/install_notice.h"
#include "launcher/launch_command.h"
#include "launcher/open_command_lookup.h"
#include "lean_runtime/lean_program.h"
#include "platform/ansi_text_win.h"
#include "platform/debugger_output_win.h"
#include "platform/dll_search.h"
#include "platform/error_report_win.h"
#include "platform/handles_win.h"
#include "platform/message_dialog_win.h"
#include "platform/module_path.h"
#include "platform/module_path_win.h"

namespace {

// Kept exactly: the environment has always had a console of its own.
constexpr DWORD EnvironmentCreationFlags =
    NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE;

// The characters CreateProcess takes, the closing NUL included. Windows
// refuses a longer line; Wine's CreateProcessA keeps only its length modulo
// 65,536 and may start a line cut short, so the launcher refuses it itself.
constexpr int CommandLineLimit = 32767;

// Returns commandLine's length as CreateProcess counts it: in UTF-16 units,
// not ANSI bytes; 0 when the system cannot count it.
int CommandLineLength(const NarrowText& commandLine) {
  if (commandLine.size() > INT_MAX) return 0;
  return MultiByteToWideChar(CP_ACP, 0, commandLine.data(),
                             static_cast<int>(commandLine.size()), nullptr, 0);
}

// The longest system text a debugger line carries, in bytes.
constexpr DWORD LongestSystemText = 512;

// Returns the ErrorReason of code, with the system's text in the ANSI code
// page, in the user's language where the system has it.
NarrowText ReasonOf(DWORD code) {
  char text[LongestSystemText];
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, text, LongestSystemText, nullptr);
  return ErrorReason(code, NarrowText(text, length));
}

// Writes message to a debugger as programName's line.
void TellDebugger(const NarrowText& programName, const NarrowText& message) {
  WriteDebuggerLine(programName.c_str(), message.c_str());
}

// Starts commandLine, which RunLauncher has checked fits process creation,
// and, when it started, tells a debugger as programName, waits for that
// process to end and closes its handles. Returns 0 when it started,
// otherwise the system's error code of the failed start.
unsigned long RunAndWait(const NarrowText& commandLine,
                         const NarrowText& programName) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  NarrowText writableLine = commandLine;  // CreateProcessA may write to it
  {
    // The code is read before the search is protected again.
    const DefaultDllSearchForChildren defaultSearch;
    if (!CreateProcessA(nullptr, &writableLine[0], nullptr, nullptr, FALSE,
                        EnvironmentCreationFlags, nullptr, nullptr, &startup,
                        &started))
      return GetLastError();
  }
  const ProcessHandles environment(started);
  TellDebugger(programName, StartedMessage(commandLine));
  WaitForSingleObject(environment.Process.get(), INFINITE);
  return ERROR_SUCCESS;
}

// Runs the program entry's sequence and returns the process's exit code,
// unless the error box ends the process first. Reads no arguments.
int RunLauncher() {
  // Read once: the folder, the notice's caption and the debugger lines all
  // come from it.
  const WideText programPath = OwnProgramPath();
  const NarrowText programName = SpellInAnsi(FileNameOf(programPath)).Text;
  const OpenCommandLookup lookup = ReadOpenCommand();
  const auto code = static_cast<DWORD>(lookup.SystemCode);
  // Each outcome but CommandRead ends the sequence here, the last two in
  // the error box.
  switch (lookup.Outcome) {
    case LookupOutcome::KeyNotOpened:
      ShowMessageDialog(InstallNotice, InstallNoticeCodePage, programPath);
      TellDebugger(programName,
                   AssociationMissingMessage(code, ReasonOf(code)));
      return ExitCodeNotStarted;
    case LookupOutcome::KeyNotReadable:
      TellDebugger(programName, UnreadableKeyMessage(ReasonOf(code)));
      return ExitCodeNotStarted;
    case LookupOutcome::ValueNotReadable:
      TellDebugger(programName, UnreadableValueMessage(ReasonOf(code)));
      return ExitCodeNotStarted;
    case LookupOutcome::FetchFailed:
      ReportError(RegistryErrorClass, FetchFailedMessage,
                  ReasonOf(code).c_str());
    case LookupOutcome::ValueNotText:
      ReportError(RegistryErrorClass, NotTextMessage,
                  WrongTypeReason(lookup.ValueType).c_str());
    case LookupOutcome::CommandRead:
      break;
  }
  // Without a program in front, the quoted project path would be taken as
  // the program to run.
  if (NamesNoProgram(lookup.Command)) {
    TellDebugger(programName, UnusableCommandMessage(lookup.Command));
    return ExitCodeNotStarted;
  }
  const NarrowText commandLine = ComposeCommandLine(
      lookup.Command,
      AnsiLauncherFolder(programPath, SpellInAnsi, ShortPathOf));
  // A line whose length cannot be counted may be any length.
  const int length = CommandLineLength(commandLine);
  if (length <= 0) {
    TellDebugger(programName, UncountableLineMessage());
    return ExitCodeNotStarted;
  }
  if (length >= CommandLineLimit) {
    TellDebugger(programName, LineTooLongMessage(length, CommandLineLimit));
    return ExitCodeNotStarted;
  }
  const unsigned long startError = RunAndWait(commandLine, programName);
  if (startError == ERROR_SUCCESS) return ExitCodeEnvironmentEnded;
  TellDebugger(programName,
               FailedStartMessage(ReasonOf(startError), commandLine));
  return ExitCodeNotStarted;
}

}  // namespace

// The program's entry, with no C run-time start-up before it: the launcher
// reads no arguments, has nothing to construct before it runs (the link map
// check sees to that) and nothing to clean up after. It leaves as the error
// box does, through ExitProcess.
LEAN_PROGRAM_ENTRY LeanProgramStart() {
  // Before anything is loaded on demand, the dialogs' libraries included.
  ProtectDllSearch();
  ReportFaultsInTheErrorBox(ExitCodeFatalError);
  ExitProcess(static_cast<UINT>(RunLauncher()));
}
