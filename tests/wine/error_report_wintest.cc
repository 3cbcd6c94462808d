// The error box for what can end start.exe besides the registry error: a
// fault, in a system library or at an address no module holds, running out
// of memory, and a failed bounds check of the C++ library. The probe is
// built and linked as start.exe is and ends in its error report.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_test_support.h"

namespace {

constexpr DWORD BoxTimeoutMs = 20000;
constexpr wchar_t Probe[] = L"error_report_probe.exe";

// The size in memory of the module that is loaded here as name; a system
// library lies at the same place in every process.
DWORD ImageSizeOf(const wchar_t* name) {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(name));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew)
      ->OptionalHeader.SizeOfImage;
}

struct BoxCase {
  const char* name;
  const wchar_t* mode;
  std::wstring className;
  std::wstring module;     // the module the box names
  const wchar_t* address;  // the exact address, or nullptr for one in module
  std::wstring message;
};

const BoxCase BoxCases[] = {
    // The module that faulted, and the offset from its base.
    {"FaultInASystemLibrary", L"fault-in-library", L"EExternalException",
     L"ntdll.dll", nullptr, L"External exception C0000005"},
    // No module holds it: the program's name and the address as it is.
    {"FaultAtNull", L"fault-at-null", L"EExternalException", Probe, L"00000000",
     L"External exception C0000005"},
    {"OutOfMemory", L"out-of-memory", L"EOutOfMemory", Probe, nullptr,
     L"Out of memory"},
    {"FailedBoundsCheck", L"range-check", L"ERangeError", Probe, nullptr,
     L"Range check error"},
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxTest, EndsInTheErrorBoxWithExitCode1) {
  const BoxCase& c = GetParam();
  const ScratchFolder scratch;
  const ProcessHandles probe =
      StartProcess(ProductFolder() + L"\\" + Probe, std::wstring(L" ") + c.mode,
                   scratch.Path());
  ASSERT_TRUE(probe.Process);
  HWND box = WaitForDialog(GetProcessId(probe.Process.get()), BoxTimeoutMs);
  ASSERT_NE(box, nullptr) << "no box";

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
              c.module == Probe ? 0x100000ul : ImageSizeOf(c.module.c_str()));
  }

  PressKeys(box, {VK_RETURN});
  const ExitSeen seen = WaitWatchingWindows(probe, 5000);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxTest, testing::ValuesIn(BoxCases),
                         CaseName());

}  // namespace
