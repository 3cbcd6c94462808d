// start.exe when the association changes between two of its registry
// calls, as an administrator or the environment's set-up may change it:
// the test is start.exe's debugger, stops it at a call of the registry
// with a breakpoint, changes the association there, and reads the line
// start.exe then writes for a debugger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/system_reason_win.h"
#include "tests/wine/debugger_win.h"
#include "tests/wine/launcher_fixture.h"

namespace {

constexpr BYTE Int3 = 0xCC;
constexpr DWORD TrapFlag = 0x100;
// The association key as start.exe hands it to the registry, closing
// backslash included.
constexpr char CommandKeyPath[] = KEPT_OPEN_COMMAND_KEY;

// The first arguments of a call, as they lie on the stack at its entry.
using CallArguments = DWORD[6];

// Called at each call of the function broken at that start.exe's own code
// makes (not a system DLL on its behalf); returns true once it has made its
// change, and the breakpoint is then removed.
using CallSeen = std::function<bool(HANDLE process, const CallArguments&)>;

struct InterruptedRun : DebuggedRun {
  bool Changed = false;  // the change was made
  std::string Problem;   // why the run could not be interrupted; "" if it was
};

// Runs program in currentDirectory as its debugger, on a thread of its own
// (the one that must receive the debug events), with a breakpoint at
// function of advapi32.dll, which lies at the same address in both
// processes as a system DLL does. Ends the process after timeoutMs.
class Interrupter final : private DebugHooks {
 public:
  Interrupter(const std::wstring& program, const std::wstring& currentDirectory,
              const char* function, CallSeen callSeen, DWORD timeoutMs)
      : callSeen_(std::move(callSeen)),
        target_(reinterpret_cast<BYTE*>(reinterpret_cast<void*>(
            GetProcAddress(LoadLibraryW(L"advapi32.dll"), function)))) {
    // Without the function there is nothing to break at: nothing starts.
    if (target_)
      debugger_.emplace(program, currentDirectory, timeoutMs,
                        static_cast<DebugHooks*>(this));
  }
  Interrupter(const Interrupter&) = delete;
  Interrupter& operator=(const Interrupter&) = delete;

  // Waits for the process to start; 0 when it did not. Called once.
  DWORD ProcessId() { return debugger_ ? debugger_->ProcessId() : 0; }
  InterruptedRun Wait() {
    InterruptedRun run;
    if (debugger_) static_cast<DebuggedRun&>(run) = debugger_->Wait();
    run.Changed = changed_;
    if (!target_)
      run.Problem = "no such function";
    else if (!run.Started)
      run.Problem = "start.exe did not start";
    else if (!armedOnce_ && problem_.empty())
      run.Problem = "the breakpoint was never set: " + unarmed_;
    else
      run.Problem = problem_;
    return run;
  }

 private:
  void Created(HANDLE process, void* imageBase) override {
    process_ = process;
    FindImage(imageBase);
  }

  // Set as soon as the function's module is there.
  void Loaded(void* dllBase) override {
    if (dllBase == TargetModule() && !armedOnce_) Arm();
  }

  // The module that holds the function, in this process and so in start.exe.
  void* TargetModule() const {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(target_), &module);
    return module;
  }

  // The first breakpoint is the system's, once the program's imports are
  // bound: the breakpoint is set there at the latest. At it: the call is seen,
  // and the function runs one instruction without it, then gets it back.
  DWORD Stopped(const DEBUG_EVENT& event) override {
    const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
    if (record.ExceptionCode == EXCEPTION_BREAKPOINT &&
        record.ExceptionAddress == target_ && armed_) {
      SeeCall(event.dwThreadId);
      return DBG_CONTINUE;
    }
    if (record.ExceptionCode == EXCEPTION_BREAKPOINT) {
      if (!armedOnce_ && !done_) Arm();
      return DBG_CONTINUE;
    }
    if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && rearm_) {
      rearm_ = false;
      Arm();
      return DBG_CONTINUE;
    }
    return DBG_EXCEPTION_NOT_HANDLED;
  }

  // Where start.exe's image lies in its process.
  void FindImage(void* base) {
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS32 nt{};
    SIZE_T read = 0;
    if (!ReadProcessMemory(process_, base, &dos, sizeof dos, &read) ||
        !ReadProcessMemory(process_, static_cast<BYTE*>(base) + dos.e_lfanew,
                           &nt, sizeof nt, &read))
      return;
    imageStart_ = reinterpret_cast<DWORD>(base);
    imageEnd_ = imageStart_ + nt.OptionalHeader.SizeOfImage;
  }

  // Sets the breakpoint; an armed one is set again after its step.
  void Arm() {
    // The same code in both processes, or the address is not the same.
    BYTE theirs[16] = {};
    SIZE_T read = 0;
    if (!ReadProcessMemory(process_, target_, theirs, sizeof theirs, &read) ||
        read != sizeof theirs ||
        std::memcmp(theirs, target_, sizeof theirs) != 0) {
      unarmed_ = "the function lies elsewhere in start.exe";
      return;
    }
    original_ = target_[0];
    armed_ = Write(Int3);
    armedOnce_ = armedOnce_ || armed_;
    if (!armed_) unarmed_ = "the breakpoint could not be written";
  }

  bool Write(BYTE byte) {
    SIZE_T written = 0;
    const bool done =
        WriteProcessMemory(process_, target_, &byte, 1, &written) &&
        written == 1;
    FlushInstructionCache(process_, target_, 1);
    return done;
  }

  void SeeCall(DWORD threadId) {
    const UniqueHandle thread(
        OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, threadId));
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    if (!thread || !GetThreadContext(thread.get(), &context)) {
      problem_ = "the stopped thread's context could not be read";
      return;
    }
    CallArguments arguments = {};
    SIZE_T read = 0;
    ReadProcessMemory(process_, reinterpret_cast<void*>(context.Esp), arguments,
                      sizeof arguments, &read);
    // The return address: a call from start.exe's own code.
    const bool own = arguments[0] >= imageStart_ && arguments[0] < imageEnd_;
    done_ = own && callSeen_(process_, arguments);
    changed_ = changed_ || done_;
    Write(original_);
    armed_ = false;
    context.Eip = reinterpret_cast<DWORD>(target_);
    if (!done_) {
      context.EFlags |= TrapFlag;
      rearm_ = true;
    }
    SetThreadContext(thread.get(), &context);
  }

  CallSeen callSeen_;
  BYTE* const target_;  // the function's first byte, in both processes
  HANDLE process_ = nullptr;
  DWORD imageStart_ = 0;  // start.exe's image in its process; none: 0, 0
  DWORD imageEnd_ = 0;
  BYTE original_ = 0;   // the byte the breakpoint replaced
  bool armed_ = false;  // the breakpoint is in place
  bool armedOnce_ = false;
  std::string unarmed_ = "no breakpoint came";  // why it was not set
  bool rearm_ = false;  // after the step the function runs without it
  bool done_ = false;   // the change was made: no breakpoint again
  bool changed_ = false;
  std::string problem_;  // why the stop could not be handled
  // Last, so that its thread ends before the rest goes.
  std::optional<Debugger> debugger_;
};

// What each case registers first: nothing is to start, and a start
// attempted fails.
const std::string SeededCommand = "\"C:\\no such folder\\env.exe\"";

// The text at address in process, up to 127 bytes of it; "?" when it
// cannot be read.
std::string TextAt(HANDLE process, DWORD address) {
  char text[128] = "";
  // Within its page, which is mapped when the text's start is.
  const DWORD inPage = 4096 - address % 4096;
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, reinterpret_cast<void*>(address), text,
                         std::min<DWORD>(sizeof text - 1, inPage), &read))
    return "?";
  return text;
}

// RegOpenKeyExA(root, path, options, rights, key): at the first open of
// the command key for reading (KEY_READ, the existence test passed), takes
// every right from the key.
bool DenyAtTheFirstReadingOpen(HANDLE process, const CallArguments& call) {
  if (reinterpret_cast<HKEY>(call[1]) != HKEY_LOCAL_MACHINE ||
      call[4] != KEY_READ ||
      lstrcmpiA(TextAt(process, call[2]).c_str(), CommandKeyPath) != 0)
    return false;
  return SetCommandKeyDacl(true);
}

// RegQueryValueExA(key, name, reserved, type, data, size): before the
// fetch of the data, lengthens the value far past the size the first
// query gave.
bool GrowBeforeTheFetch(HANDLE process, const CallArguments& call) {
  if (call[2] == 0 || call[5] == 0 || !TextAt(process, call[2]).empty())
    return false;
  return WriteCommand(SeededCommand + std::string(300, 'x'));
}

// The function broken at, the change made there, and what start.exe then
// shows, returns and tells a debugger.
struct InterruptedCase {
  const char* name;
  const char* function;
  bool (*change)(HANDLE, const CallArguments&);
  bool errorBox;  // shown, and closed, before start.exe ends
  DWORD exitCode;
  // The line after LinePrefix: before the error box's address, then after
  // it (its eight hex digits); the whole line in before when there is none.
  std::string before;
  std::string after;
};

const std::string AssociationLine = KEPT_OPEN_COMMAND_KEY_NAME;

const InterruptedCase InterruptedCases[] = {
    // docs/behaviour.md's Outcomes: the key opens for the existence test,
    // not for reading; the code is the last reading open's.
    {"DeniedAfterTheExistenceTest", "RegOpenKeyExA", DenyAtTheFirstReadingOpen,
     false, KeptExitCodeNotStarted,
     AssociationLine + " opened for the existence test but not for reading (" +
         SystemReason(ERROR_ACCESS_DENIED) + "); nothing was started\n",
     ""},
    // The value's fetch failed.
    {"ErrorBoxAfterTheValueGrew", "RegQueryValueExA", GrowBeforeTheFetch, true,
     KeptExitCodeFatalError,
     "Exception ERegistryException in module start.exe at ",
     ". Failed to get data for ''. (" + SystemReason(ERROR_MORE_DATA) + ")\n"},
};

void PrintTo(const InterruptedCase& c, std::ostream* out) { *out << c.name; }

class InterruptedTest : public LauncherTest,
                        public testing::WithParamInterface<InterruptedCase> {};

TEST_P(InterruptedTest, WritesTheLineOfWhatTheChangeEndedIn) {
  const InterruptedCase& c = GetParam();
  ASSERT_TRUE(WriteCommand(SeededCommand));
  const DeniedKeyRestorer restorer(true);
  DoNotWait();

  Interrupter interrupter(LayOutCourse(scratch_.Path() + L"\\Course"),
                          scratch_.Path(), c.function, c.change, ExitTimeoutMs);
  const DWORD id = interrupter.ProcessId();
  ASSERT_NE(id, 0u) << "start.exe did not start";
  if (c.errorBox) {
    HWND box = WaitForDialog(id, ExitTimeoutMs);
    EXPECT_NE(box, nullptr) << "no error box";
    if (box) PressKeys(box, {VK_RETURN});
  }
  const InterruptedRun run = interrupter.Wait();

  ASSERT_EQ(run.Problem, "");
  EXPECT_TRUE(run.Changed) << "the call to change the association at never "
                              "came";
  EXPECT_TRUE(run.Exited);
  EXPECT_EQ(run.ExitCode, c.exitCode);
  EXPECT_FALSE(EnvironmentStarted());
  ASSERT_EQ(run.Lines.size(), 1u);
  const std::string& line = run.Lines[0];
  std::string expected = LinePrefix + c.before;
  if (!c.after.empty()) {
    const std::string address = line.substr(expected.size(), 8);
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos)
        << "no address in " << line;
    expected += address + c.after;
  }
  EXPECT_EQ(line, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedTest,
                         testing::ValuesIn(InterruptedCases), CaseName());

}  // namespace
