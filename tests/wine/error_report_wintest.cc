// The error box for what can end start.exe besides the registry error: a
// fault, in a system library or at an address no module holds, running out
// of memory, a failed bounds check of the C++ library, a stack overflow,
// and faults that meet: two threads at once, a fault in the report itself.
// The probe is built and linked as start.exe is and ends in its error
// report.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_test_support.h"

namespace {

constexpr DWORD BoxTimeoutMs = 20000;
constexpr DWORD ExitTimeoutMs = 20000;
// Time a second box would take to show up after the first.
constexpr DWORD SecondBoxWaitMs = 1500;
constexpr wchar_t Probe[] = L"error_report_probe.exe";
// The same, built to find no SetThreadStackGuarantee, as on XP.
constexpr wchar_t ProbeWithoutGuarantee[] =
    L"error_report_probe_without_stack_guarantee.exe";

// The size in memory of the module that is loaded here as name; a system
// library lies at the same place in every process.
DWORD ImageSizeOf(const wchar_t* name) {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(name));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew)
      ->OptionalHeader.SizeOfImage;
}

struct DialogCount {
  DWORD ProcessId;
  int Count;
};

BOOL CALLBACK CountDialog(HWND window, LPARAM found) {
  auto& dialogs = *reinterpret_cast<DialogCount*>(found);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t windowClass[16] = L"";
  GetClassNameW(window, windowClass, 16);
  if (owner == dialogs.ProcessId && IsWindowVisible(window) &&
      std::wstring(windowClass) == L"#32770")
    ++dialogs.Count;
  return TRUE;
}

// The visible dialogs the process shows now.
int DialogsOf(DWORD processId) {
  DialogCount dialogs{processId, 0};
  EnumWindows(CountDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs.Count;
}

// The process's box, waited for until it shows, the process ends or
// timeoutMs pass; nullptr unless it showed.
HWND WaitForBox(const ProcessHandles& process, DWORD timeoutMs) {
  const DWORD id = GetProcessId(process.Process.get());
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (HWND box = WaitForDialog(id, 100)) return box;
    if (WaitForSingleObject(process.Process.get(), 0) == WAIT_OBJECT_0)
      return nullptr;
  }
  return nullptr;
}

struct BoxCase {
  const char* name;
  const wchar_t* mode;
  std::wstring className;
  std::wstring module;     // the module the box names
  const wchar_t* address;  // the exact address, or nullptr for one in module
  std::wstring message;
  const wchar_t* probe = Probe;
};

const BoxCase BoxCases[] = {
    // The module that faulted, and the offset from its base.
    {"FaultInASystemLibrary", L"fault-in-library", L"EExternalException",
     L"ntdll.dll", nullptr, L"External exception C0000005"},
    // No module holds it: the program's name and the address as it is.
    {"FaultAtNull", L"fault-at-null", L"EExternalException", Probe, L"00000000",
     L"External exception C0000005"},
    // The heap and the address space taken to the last small block, then a
    // small new.
    {"OutOfMemory", L"out-of-memory", L"EOutOfMemory", Probe, nullptr,
     L"Out of memory"},
    {"FaultOutOfMemory", L"fault-out-of-memory", L"EExternalException", Probe,
     L"00000000", L"External exception C0000005"},
    {"FailedBoundsCheck", L"range-check", L"ERangeError", Probe, nullptr,
     L"Range check error"},
    // A size whose room cannot be counted is memory that cannot be had.
    {"TextPastAnyHeap", L"text-past-any-heap", L"EOutOfMemory", Probe, nullptr,
     L"Out of memory"},
    // The box of one of them; the other thread waits for the process to end.
    {"FaultsOnTwoThreads", L"faults-on-two-threads", L"EExternalException",
     Probe, L"00000000", L"External exception C0000005"},
    // Reported by a thread of its own: the overflowed one has no stack for
    // the box. Then the same with the filter left only a few hundred bytes,
    // as some systems leave it: too few to make that thread then.
    {"StackOverflow", L"stack-overflow", L"EExternalException", Probe, nullptr,
     L"External exception C00000FD"},
    {"StackOverflowWithLittleStackLeft", L"stack-overflow-little-left",
     L"EExternalException", Probe, nullptr, L"External exception C00000FD"},
    // Where the system has no stack guarantee to give.
    {"StackOverflowWithoutTheGuarantee", L"stack-overflow",
     L"EExternalException", ProbeWithoutGuarantee, nullptr,
     L"External exception C00000FD", ProbeWithoutGuarantee},
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxTest, EndsInOneErrorBoxWithExitCode1) {
  const BoxCase& c = GetParam();
  const ScratchFolder scratch;
  const ProcessHandles probe =
      StartProcess(ProductFolder() + L"\\" + c.probe,
                   std::wstring(L" ") + c.mode, scratch.Path());
  ASSERT_TRUE(probe.Process);
  const DWORD id = GetProcessId(probe.Process.get());
  HWND box = WaitForBox(probe, BoxTimeoutMs);
  if (!box) {
    const ExitSeen seen = WaitWatchingWindows(probe, 0);
    FAIL() << "no box; exit code " << seen.ExitCode
           << (seen.ExitCode == 3 ? " (the heap was not exhausted)" : "");
  }

  EXPECT_EQ(WindowText(box), L"Application Error");
  const std::wstring text = ReadErrorBox(box).Text;
  const std::wstring address = ReportAddress(
      text, L"Exception " + c.className + L" in module " + c.module + L" at ",
      L".\r\n" + c.message + L".\r\n");
  ASSERT_FALSE(address.empty()) << Ansi(text);
  if (c.address) {
    EXPECT_EQ(address, c.address);
  } else {
    // An offset within the module, not an address in the process.
    EXPECT_LT(std::stoul(address, nullptr, 16),
              c.module == c.probe ? 0x100000ul : ImageSizeOf(c.module.c_str()));
  }
  Sleep(SecondBoxWaitMs);
  EXPECT_EQ(DialogsOf(id), 1);

  PressKeys(box, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(probe, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxTest, testing::ValuesIn(BoxCases),
                         CaseName());

// The stack guarantee the start-up leaves the main thread, read back: room
// for the overflow's filter (16 KB, docs/internals.md), and none asked for
// where the system has no SetThreadStackGuarantee.
struct GuaranteeCase {
  const char* name;
  const wchar_t* probe;
  DWORD bytes;
};

const GuaranteeCase GuaranteeCases[] = {
    {"AskedFor", Probe, 16384},
    {"NotOnASystemWithout", ProbeWithoutGuarantee, 0},
};

void PrintTo(const GuaranteeCase& c, std::ostream* out) { *out << c.name; }

class StackGuaranteeTest : public testing::TestWithParam<GuaranteeCase> {};

TEST_P(StackGuaranteeTest, IsSetAtStartUp) {
  const ScratchFolder scratch;
  const ProcessHandles probe =
      StartProcess(ProductFolder() + L"\\" + GetParam().probe,
                   L" stack-guarantee", scratch.Path());
  ASSERT_TRUE(probe.Process);
  const ExitSeen seen = WaitWatchingWindows(probe, ExitTimeoutMs);
  ASSERT_TRUE(seen.Exited) << "still running";
  EXPECT_EQ(seen.ExitCode, GetParam().bytes)
      << "the stack guarantee in bytes, read back after start-up";
}

INSTANTIATE_TEST_SUITE_P(Cases, StackGuaranteeTest,
                         testing::ValuesIn(GuaranteeCases), CaseName());

// A fault while the report is under way ends the process at once: no box,
// no crash dialog (the system's would leave another exit code), no hang.
TEST(ErrorReportTest, FaultInTheReportEndsWithExitCode1) {
  const ScratchFolder scratch;
  const ProcessHandles probe = StartProcess(
      ProductFolder() + L"\\" + Probe, L" fault-in-report", scratch.Path());
  ASSERT_TRUE(probe.Process);
  const ExitSeen seen = WaitWatchingWindows(probe, ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited) << "still running";
  EXPECT_EQ(seen.ExitCode, 1u);
  EXPECT_FALSE(seen.WindowShown);
}

}  // namespace
