// Calls into a delay-loaded DLL of its own (delay_load_target.dll, beside
// it) through start.exe's delay-load helper, and into one that is absent.
//   delay_load_probe MODE
// MODE: resolve | resolve-on-two-threads (exit code 0 when every check
//       held, else the first that failed) | missing-function |
//       missing-library (the error box).
#include <windows.h>

#include "launcher/exit_codes.h"
#include "lean_runtime/lean_program.h"
#include "platform/error_report_win.h"
#include "platform/handles_win.h"
#include "tests/wine/probe_support_win.h"

// Delay-loaded: the import libraries dlltool makes from
// delay_load_imports.def and delay_load_absent.def.
extern "C" {
int First();
int Second();
int Third();
int Fourth();   // by ordinal
int Missing();  // not exported by the DLL
int Absent();   // of a DLL that is not there
}

namespace {

// The exit codes of resolve, one a check (tests/wine/delay_load_wintest.cc).
constexpr UINT ExitCodeDialogLibraryLoadedAtStart = 2;
constexpr UINT ExitCodeWrongFunction = 3;
constexpr UINT ExitCodeDialogLibrariesNotFirst = 4;
constexpr UINT ExitCodeLoadedMoreThanOnce = 5;

constexpr wchar_t Target[] = L"delay_load_target.dll";
// One of the libraries loaded from the system folder before the first
// delayed load (platform/dialog_libraries.h); neither the probe nor the
// target needs it.
constexpr wchar_t DialogLibrary[] = L"version.dll";

using Function = int (*)();
struct Call {
  Function function;
  int expected;
};
// Out of order, and twice: the first call of each goes through the
// helper, the second through the slot it filled.
constexpr Call Calls[] = {{Third, 3},  {First, 1}, {Fourth, 4}, {Second, 2},
                          {Second, 2}, {Third, 3}, {First, 1},  {Fourth, 4}};

void Check(bool held, UINT exitCode) {
  if (!held) ExitProcess(exitCode);
}

// Loaded once, for all its functions: one release unloads it.
void CheckLoadedOnce() {
  FreeLibrary(GetModuleHandleW(Target));
  Check(!GetModuleHandleW(Target), ExitCodeLoadedMoreThanOnce);
}

void Resolve() {
  Check(!GetModuleHandleW(DialogLibrary), ExitCodeDialogLibraryLoadedAtStart);
  for (const Call& call : Calls)
    Check(call.function() == call.expected, ExitCodeWrongFunction);
  Check(GetModuleHandleW(DialogLibrary) != nullptr,
        ExitCodeDialogLibrariesNotFirst);
  CheckLoadedOnce();
}

DWORD WINAPI CallThirdWhenSet(void* start) {
  WaitForSingleObject(static_cast<HANDLE>(start), INFINITE);
  return static_cast<DWORD>(Third());
}

// Two first calls at once: while the one loads the dialogs' libraries, the
// other finds the DLL not loaded yet too and loads it as well.
void ResolveOnTwoThreads() {
  const ThreadsAtOnce threads = StartTwoThreadsAtOnce(CallThirdWhenSet);
  for (const UniqueHandle* thread : {&threads.First, &threads.Second}) {
    DWORD result = 0;
    WaitForSingleObject(thread->get(), INFINITE);
    GetExitCodeThread(thread->get(), &result);
    Check(result == 3, ExitCodeWrongFunction);
  }
  CheckLoadedOnce();
}

}  // namespace

// The DLL search is left as it is: the target lies beside the probe.
LEAN_PROGRAM_ENTRY LeanProgramStart() {
  ReportFaultsInTheErrorBox(ExitCodeFatalError);
  if (Asks(L"resolve")) Resolve();
  if (Asks(L"resolve-on-two-threads")) ResolveOnTwoThreads();
  if (Asks(L"missing-function")) Missing();
  if (Asks(L"missing-library")) Absent();
  ExitProcess(0);
}
