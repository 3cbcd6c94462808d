/*
 * Checks the text of the error report, the hexadecimal numbers in it and the fixed-size buffer it
 * can be built in. One table of cases feeds two parameterized tests, which build the same report
 * in a growing string and in a FixedText; the tests after them take the number formatting and the
 * buffer's limit alone.
 */
#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "text/fixed_text.h"

namespace {

struct ReportCase {
  const char* name;
  const char* className;
  // Wide, unlike the class name and message, so that a case can hold letters from several scripts.
  std::wstring module;
  std::uintptr_t address;
  const char* message;
  std::wstring report;
};

// Each report is two lines ending in CR LF. The address is padded to eight digits, so 0x1A2B reads
// 00001A2B, and the message gets a full stop unless it already ends in one; an empty message
// leaves just the stop.
const ReportCase ReportCases[] = {
    {"StopAdded", "ERegistryException", L"start.exe", 0x1A2B,
     "Invalid data type for ''",
     L"Exception ERegistryException in module start.exe at 00001A2B.\r\n"
     L"Invalid data type for ''.\r\n"},
    {"StopNotDoubled", "ERegistryException", L"start.exe", 0xABCDEF01,
     "Failed to get data for ''.",
     L"Exception ERegistryException in module start.exe at ABCDEF01.\r\n"
     L"Failed to get data for ''.\r\n"},
    {"StopInsideIsNotAtTheEnd", "EOutOfMemory", L"start.exe", 0x10, "a.b c",
     L"Exception EOutOfMemory in module start.exe at 00000010.\r\n"
     L"a.b c.\r\n"},
    {"ZeroAddressEmptyMessage", "ERegistryException", L"start.exe", 0, "",
     L"Exception ERegistryException in module start.exe at 00000000.\r\n"
     L".\r\n"},
    // A fault in a system library names that library.
    {"FaultInALibrary", "EExternalException", L"ntdll.dll", 0x4E2F1,
     "External exception C0000005",
     L"Exception EExternalException in module ntdll.dll at 0004E2F1.\r\n"
     L"External exception C0000005.\r\n"},
    // A module named outside any one code page keeps its letters.
    {"ModuleNameInAnyScript", "ERegistryException",
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1\xFF0F\x8BFE.exe", 0x10,
     "Invalid data type for ''",
     L"Exception ERegistryException in module "
     L"\x039C\x03AC\x03B8\x03B7\x03BC\x03B1\xFF0F\x8BFE.exe at 00000010.\r\n"
     L"Invalid data type for ''.\r\n"},
};

class ErrorReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, FillsThePattern) {
  const ReportCase& c = GetParam();
  std::wstring report;
  AppendErrorReport(report, c.className, c.module.c_str(), c.address,
                    c.message);
  EXPECT_EQ(report, c.report);
}

// What the box is built in after a fault: the same text, in fixed room.
TEST_P(ErrorReportTest, FillsAFixedTextAlike) {
  const ReportCase& c = GetParam();
  // Room for every report in the table, so nothing is cut and both tests can expect the same text.
  FixedText<wchar_t, 512> report;
  AppendErrorReport(report, c.className, c.module.c_str(), c.address,
                    c.message);
  // Built from size() rather than up to the NUL, so a wrong size fails the test too.
  EXPECT_EQ(std::wstring(report.c_str(), report.size()), c.report);
}

// Each case runs once in each TEST_P of this suite. Its name becomes part of the test's name, so
// it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorReportTest, testing::ValuesIn(ReportCases),
                         CaseName());

TEST(AppendHexTest, PadsToTheMinimumAndGrowsPastIt) {
  std::string text;
  // Eight digits already fill the minimum here; the 5 below gets seven zeros in front, and zero
  // with a minimum of 1 still prints one digit.
  AppendHex(text, 0xC0000005u, 8);
  text += ' ';
  AppendHex(text, 0x5, 8);
  text += ' ';
  AppendHex(text, 0, 1);
  EXPECT_EQ(text, "C0000005 00000005 0");
}

// A report longer than the room keeps what fits, and its closing NUL.
TEST(FixedTextTest, DropsWhatDoesNotFit) {
  // Room for 8 counts the closing NUL, which leaves 7 characters: "Exception" has 9 and loses its
  // last two.
  FixedText<char, 8> text;
  AppendText(text, "Exception");
  EXPECT_EQ(text.size(), 7u);
  EXPECT_STREQ(text.c_str(), "Excepti");
  // Adding to a full text changes nothing, the terminator included.
  text.push_back('x');
  EXPECT_STREQ(text.c_str(), "Excepti");
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_STREQ(text.c_str(), "");
}

}  // namespace
