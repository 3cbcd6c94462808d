#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>

#include "platform/registry_value.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_registry_value.h"

namespace {

struct ReportCase {
  const char* name;
  std::wstring module;
  std::uintptr_t address;
  std::wstring message;
  std::wstring report;
};

const ReportCase ReportCases[] = {
    {"StopAdded", L"start.exe", 0x1A2B, L"Invalid data type for ''",
     L"Exception ERegistryException in module start.exe at 00001A2B.\r\n"
     L"Invalid data type for ''.\r\n"},
    {"StopNotDoubled", L"start.exe", 0xABCDEF01, L"Failed to get data for ''.",
     L"Exception ERegistryException in module start.exe at ABCDEF01.\r\n"
     L"Failed to get data for ''.\r\n"},
    {"ZeroAddress", L"start.exe", 0, L"",
     L"Exception ERegistryException in module start.exe at 00000000.\r\n"
     L".\r\n"},
    // A module named outside any one code page keeps its letters.
    {"ModuleNameInAnyScript",
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1\xFF0F\x8BFE.exe", 0x10,
     L"Invalid data type for ''",
     L"Exception ERegistryException in module "
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1\xFF0F\x8BFE.exe at 00000010.\r\n"
     L"Invalid data type for ''.\r\n"},
};

class ErrorReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, FillsThePattern) {
  EXPECT_EQ(FormatErrorReport(L"ERegistryException", GetParam().module,
                              GetParam().address, GetParam().message),
            GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorReportTest, testing::ValuesIn(ReportCases),
                         CaseName());

TEST(ExceptionClassNameTest, NamesTheClassReadably) {
  EXPECT_EQ(ExceptionClassName(ERegistryException("m", nullptr)),
            "ERegistryException");
  EXPECT_EQ(ExceptionClassName(std::bad_alloc()), "std::bad_alloc");
}

// Keeps what was reported, in place of the error box.
struct ReportKept {
  std::optional<UncaughtException> Reported;
  std::function<void(const UncaughtException&)> Report() {
    return [this](const UncaughtException& error) { Reported = error; };
  }
};

TEST(RunCatchingUncaughtTest, PassesTheExitCodeOnAndReportsNothing) {
  ReportKept kept;
  EXPECT_EQ(RunCatchingUncaught([] { return 2; }, kept.Report()), 2);
  EXPECT_FALSE(kept.Reported);
}

// A value that grew between the size query and the fetch ends the program
// through the report, exit 1.
TEST(RunCatchingUncaughtTest, ValueChangingSizeEndsInTheReport) {
  FakeRegistryValue value;
  value.Data = std::string("C:\\env.exe\0", 11);
  value.DataAtFetch = std::string("C:\\Programs\\env.exe\0", 20);
  ReportKept kept;

  EXPECT_EQ(RunCatchingUncaught(
                [&] {
                  ValueText("", ReadValueInTwoSteps(value));
                  return 0;
                },
                kept.Report()),
            ExitCodeFatalError);

  ASSERT_TRUE(kept.Reported);
  EXPECT_EQ(kept.Reported->ClassName, "ERegistryException");
  EXPECT_EQ(kept.Reported->Message, "Failed to get data for ''");
  EXPECT_NE(kept.Reported->Address, nullptr);
}

// Any exception that knows where it was raised is shown with that address.
TEST(RunCatchingUncaughtTest, ReportsWhereARaisedExceptionArose) {
  struct EOtherException : RaisedException {
    using RaisedException::RaisedException;
  };
  static const int raisedHere = 0;
  ReportKept kept;

  EXPECT_EQ(RunCatchingUncaught(
                []() -> int { throw EOtherException("other", &raisedHere); },
                kept.Report()),
            ExitCodeFatalError);

  ASSERT_TRUE(kept.Reported);
  EXPECT_EQ(kept.Reported->Message, "other");
  EXPECT_EQ(kept.Reported->Address, &raisedHere);
}

struct EscapingCase {
  const char* name;
  void (*raise)();
  const char* className;
  const char* message;
};

const EscapingCase EscapingCases[] = {
    {"StandardException", [] { throw std::bad_alloc(); }, "std::bad_alloc",
     "std::bad_alloc"},
    {"AnythingElse", [] { throw 42; }, "Exception", "Unknown exception"},
};

class EscapingTest : public testing::TestWithParam<EscapingCase> {};

TEST_P(EscapingTest, IsReportedWithItsClass) {
  ReportKept kept;
  EXPECT_EQ(RunCatchingUncaught(
                [] {
                  GetParam().raise();
                  return 0;
                },
                kept.Report()),
            ExitCodeFatalError);
  ASSERT_TRUE(kept.Reported);
  EXPECT_EQ(kept.Reported->ClassName, GetParam().className);
  EXPECT_EQ(kept.Reported->Message, GetParam().message);
  EXPECT_EQ(kept.Reported->Address, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapingTest, testing::ValuesIn(EscapingCases),
                         CaseName());

}  // namespace
