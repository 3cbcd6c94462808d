#include "platform/registry_value.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/fake_registry_value.h"

namespace {

constexpr std::uint32_t String = RegistryTypeString;
constexpr std::uint32_t ExpandString = RegistryTypeExpandString;
constexpr std::uint32_t Binary = RegistryTypeBinary;
constexpr std::uint32_t Dword = RegistryTypeDword;
constexpr std::uint32_t MultiString = RegistryTypeMultiString;
constexpr std::uint32_t Qword = RegistryTypeQword;

RegistryValueRead Fetched(std::uint32_t type, const std::string& data) {
  RegistryValueRead read;
  read.Found = true;
  read.Type = type;
  read.Size = static_cast<std::uint32_t>(data.size());
  read.Fetched = true;
  read.Data = data;
  return read;
}

RegistryValueRead Absent() { return RegistryValueRead(); }

RegistryValueRead SizeZero(std::uint32_t type) {
  RegistryValueRead read;
  read.Found = true;
  read.Type = type;
  return read;
}

struct TextCase {
  const char* name;
  RegistryValueRead read;
  std::string text;
};

const TextCase TextCases[] = {
    {"StringWithNul", Fetched(String, std::string("C:\\env.exe\0", 11)),
     "C:\\env.exe"},
    {"StringWithoutNul", Fetched(String, "C:\\env.exe"), "C:\\env.exe"},
    {"TextAfterNulCut", Fetched(String, std::string("env.exe\0rest\0", 13)),
     "env.exe"},
    {"EmptyString", Fetched(String, std::string("\0", 1)), ""},
    {"ExpandStringKeptLiterally",
     Fetched(ExpandString, std::string("%EnvRoot%\\env.exe\0", 18)),
     "%EnvRoot%\\env.exe"},
    {"AnsiBytesKept", Fetched(String, "D:\\\xCA\xF3\xF0\xF1\\env.exe"),
     "D:\\\xCA\xF3\xF0\xF1\\env.exe"},
    {"Absent", Absent(), ""},
    // Size 0: the type is never looked at.
    {"SizeZeroString", SizeZero(String), ""},
    {"SizeZeroExpandString", SizeZero(ExpandString), ""},
    {"SizeZeroBinary", SizeZero(Binary), ""},
    {"SizeZeroDword", SizeZero(Dword), ""},
    {"SizeZeroMultiString", SizeZero(MultiString), ""},
    {"SizeZeroQword", SizeZero(Qword), ""},
    {"SizeZeroNone", SizeZero(0), ""},
};

class ValueTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(ValueTextTest, GivesText) {
  EXPECT_EQ(ValueText("", GetParam().read), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTextTest, testing::ValuesIn(TextCases),
                         CaseName());

struct ErrorCase {
  const char* name;
  RegistryValueRead read;
  const char* message;
};

RegistryValueRead FetchFailed(std::uint32_t type) {
  RegistryValueRead read = SizeZero(type);
  read.Size = 12;
  return read;
}

const ErrorCase ErrorCases[] = {
    {"Dword", Fetched(Dword, std::string("\x2A\0\0\0", 4)),
     "Invalid data type for ''"},
    {"Binary", Fetched(Binary, "C:\\env.exe"), "Invalid data type for ''"},
    {"MultiString", Fetched(MultiString, std::string("env.exe\0\0", 9)),
     "Invalid data type for ''"},
    {"Qword", Fetched(Qword, std::string(8, '\0')), "Invalid data type for ''"},
    // A failed fetch is reported before the type is looked at.
    {"FetchFailed", FetchFailed(String), "Failed to get data for ''"},
    {"FetchFailedDword", FetchFailed(Dword), "Failed to get data for ''"},
};

class ValueTextErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ValueTextErrorTest, RaisesRegistryException) {
  try {
    ValueText("", GetParam().read);
    FAIL() << "no exception";
  } catch (const ERegistryException& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
    EXPECT_NE(error.RaiseAddress(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTextErrorTest,
                         testing::ValuesIn(ErrorCases), CaseName());

TEST(ValueTextErrorTest, MessageNamesTheValue) {
  try {
    ValueText("Path", Fetched(Dword, std::string(4, '\0')));
    FAIL() << "no exception";
  } catch (const ERegistryException& error) {
    EXPECT_STREQ(error.what(), "Invalid data type for 'Path'");
  }
}

// The two queries against a value that may change between them. The text
// is what the fetch returned, never bytes the size query saw.
struct TwoStepCase {
  const char* name;
  FakeRegistryValue value;
  const char* text;     // when it reads
  const char* message;  // when it raises
};

FakeRegistryValue Value(std::uint32_t type, const std::string& data) {
  FakeRegistryValue value;
  value.Type = type;
  value.Data = data;
  return value;
}

FakeRegistryValue ChangedAtFetch(FakeRegistryValue value, std::uint32_t type,
                                 const std::string& data) {
  value.TypeAtFetch = type;
  value.DataAtFetch = data;
  return value;
}

FakeRegistryValue RemovedAtFetch(FakeRegistryValue value) {
  value.ExistsAtFetch = false;
  return value;
}

FakeRegistryValue Missing() {
  FakeRegistryValue value;
  value.Exists = false;
  return value;
}

const std::string OldCommand("C:\\env.exe\0", 11);

const TwoStepCase TwoStepCases[] = {
    {"Unchanged", Value(String, OldCommand), "C:\\env.exe", nullptr},
    {"Missing", Missing(), "", nullptr},
    {"Grew",
     ChangedAtFetch(Value(String, OldCommand), String, "C:\\Programs\\env.exe"),
     nullptr, "Failed to get data for ''"},
    {"ShrankWithoutNul",
     ChangedAtFetch(Value(String, OldCommand), String, "D:\\e.exe"),
     "D:\\e.exe", nullptr},
    {"BecameDword",
     ChangedAtFetch(Value(String, OldCommand), Dword,
                    std::string("\x2A\0\0\0", 4)),
     nullptr, "Invalid data type for ''"},
    {"BecameString",
     ChangedAtFetch(Value(Binary, OldCommand), String, OldCommand),
     "C:\\env.exe", nullptr},
    {"Removed", RemovedAtFetch(Value(String, OldCommand)), nullptr,
     "Failed to get data for ''"},
};

class TwoStepReadTest : public testing::TestWithParam<TwoStepCase> {};

TEST_P(TwoStepReadTest, ReadsWhatTheFetchReturned) {
  const TwoStepCase& given = GetParam();
  try {
    const std::string text = ValueText("", ReadValueInTwoSteps(given.value));
    EXPECT_EQ(given.message, nullptr) << "read " << text;
    if (given.text) {
      EXPECT_EQ(text, given.text);
    }
  } catch (const ERegistryException& error) {
    ASSERT_NE(given.message, nullptr) << error.what();
    EXPECT_STREQ(error.what(), given.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoStepReadTest,
                         testing::ValuesIn(TwoStepCases), CaseName());

TEST(TwoStepReadTest, SizeZeroIsNeverFetched) {
  FakeRegistryValue value = Value(Dword, "");
  value.DataAtFetch = "C:\\env.exe";
  EXPECT_EQ(ValueText("", ReadValueInTwoSteps(std::ref(value))), "");
  EXPECT_EQ(value.Queries, 1);
}

}  // namespace
