#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <new>

#include "platform/registry_value.h"

namespace {

struct ReportCase {
  const char* name;
  std::uintptr_t address;
  const char* message;
  const char* report;
};

const ReportCase ReportCases[] = {
    {"StopAdded", 0x1A2B, "Invalid data type for ''",
     "Exception ERegistryException in module start.exe at 00001A2B.\r\n"
     "Invalid data type for ''.\r\n"},
    {"StopNotDoubled", 0xABCDEF01, "Failed to get data for ''.",
     "Exception ERegistryException in module start.exe at ABCDEF01.\r\n"
     "Failed to get data for ''.\r\n"},
    {"ZeroAddress", 0, "",
     "Exception ERegistryException in module start.exe at 00000000.\r\n"
     ".\r\n"},
};

class ErrorReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, FillsThePattern) {
  EXPECT_EQ(FormatErrorReport("ERegistryException", "start.exe",
                              GetParam().address, GetParam().message),
            GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorReportTest, testing::ValuesIn(ReportCases),
                         [](const auto& instance) {
                           return instance.param.name;
                         });

TEST(ExceptionClassNameTest, NamesTheClassReadably) {
  EXPECT_EQ(ExceptionClassName(ERegistryException("m", nullptr)),
            "ERegistryException");
  EXPECT_EQ(ExceptionClassName(std::bad_alloc()), "std::bad_alloc");
}

}  // namespace
