// start.exe's delay-load helper, in a probe linked as start.exe is that
// delay-loads a small DLL of its own: each function reaches its own code,
// by name and by ordinal, the DLL loads once and only after the dialogs'
// libraries, and a function or a DLL that is not there ends in the error
// box with the delay loader's exception.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_test_support.h"

namespace {

constexpr DWORD TimeoutMs = 20000;
constexpr wchar_t Probe[] = L"delay_load_probe.exe";

// What the probe's exit codes say failed (delay_load_probe_win.cc).
const char* ResolveFailure(DWORD exitCode) {
  switch (exitCode) {
    case 0:
      return "";
    case 2:
      return "version.dll loaded at start: the check means nothing";
    case 3:
      return "a function returned another's number";
    case 4:
      return "the dialogs' libraries were not loaded before the DLL";
    case 5:
      return "the DLL was loaded more than once";
    default:
      return "no exit of the probe's";
  }
}

ProcessHandles StartProbe(const ScratchFolder& scratch, const wchar_t* mode) {
  return StartProcess(ProductFolder() + L"\\" + Probe,
                      std::wstring(L" ") + mode, scratch.Path());
}

struct ResolveCase {
  const char* name;
  const wchar_t* mode;
};

const ResolveCase ResolveCases[] = {
    // Every function, each called twice, in another order than the DLL's.
    {"OneThread", L"resolve"},
    // Two first calls of one function at once.
    {"TwoThreadsAtOnce", L"resolve-on-two-threads"},
};

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.name; }

class DelayLoadTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(DelayLoadTest, ResolvesEachFunctionFromOneLoad) {
  const ScratchFolder scratch;
  const ProcessHandles probe = StartProbe(scratch, GetParam().mode);
  ASSERT_TRUE(probe.Process);
  const ExitSeen seen = WaitWatchingWindows(probe, TimeoutMs);
  ASSERT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 0u) << ResolveFailure(seen.ExitCode);
  EXPECT_FALSE(seen.WindowShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayLoadTest, testing::ValuesIn(ResolveCases),
                         CaseName());

struct FailureCase {
  const char* name;
  const wchar_t* mode;
  std::wstring message;
};

const FailureCase FailureCases[] = {
    // The DLL is there, the function is not: ERROR_PROC_NOT_FOUND.
    {"MissingFunction", L"missing-function", L"External exception C06D007F"},
    // No such DLL: ERROR_MOD_NOT_FOUND.
    {"MissingLibrary", L"missing-library", L"External exception C06D007E"},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DelayLoadFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DelayLoadFailureTest, EndsInTheErrorBoxWithExitCode1) {
  const FailureCase& c = GetParam();
  const ScratchFolder scratch;
  const ProcessHandles probe = StartProbe(scratch, c.mode);
  ASSERT_TRUE(probe.Process);
  HWND box = WaitForDialog(GetProcessId(probe.Process.get()), TimeoutMs);
  if (!box) {
    const ExitSeen seen = WaitWatchingWindows(probe, 0);
    FAIL() << "no box; exit code " << seen.ExitCode;
  }

  EXPECT_EQ(WindowText(box), L"Application Error");
  // Raised in the system's RaiseException, so the module is the system's.
  const std::wstring text = ReadErrorBox(box).Text;
  const std::wstring before = L"Exception EExternalException in module ";
  const std::wstring::size_type at = text.find(L" at ");
  ASSERT_NE(at, std::wstring::npos) << Ansi(text);
  EXPECT_EQ(text.compare(0, before.size(), before), 0) << Ansi(text);
  EXPECT_FALSE(ReportAddress(text, text.substr(0, at + 4),
                             L".\r\n" + c.message + L".\r\n")
                   .empty())
      << Ansi(text);

  PressKeys(box, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(probe, TimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayLoadFailureTest,
                         testing::ValuesIn(FailureCases), CaseName());

}  // namespace
