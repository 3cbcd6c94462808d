/*
 * Checks how a registry value becomes text, in three table-driven stages. Hand-built reads go
 * straight into DecodeValueText, which must give an outcome and a text. Each outcome is then
 * turned into its error message and checked against IsRegistryError. Last, ReadValueInTwoSteps
 * queries a fake value whose type, data or existence can differ between the size query and the
 * fetch, and its result passes through the same decoding. The small builder functions set up the
 * reads and fakes that the tables list.
 */
#include "platform/registry_value.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/fake_registry_value.h"
#include "tests/support/growing_text_support.h"

namespace {

constexpr std::uint32_t String = RegistryTypeString;
constexpr std::uint32_t ExpandString = RegistryTypeExpandString;
constexpr std::uint32_t Binary = RegistryTypeBinary;
constexpr std::uint32_t Dword = RegistryTypeDword;
constexpr std::uint32_t MultiString = RegistryTypeMultiString;
constexpr std::uint32_t Qword = RegistryTypeQword;

// A read in which both queries succeeded. Size is the exact byte count of data, so a terminating
// NUL is there only when the caller's string holds one.
RegistryValueRead Fetched(std::uint32_t type, const std::string& data) {
  RegistryValueRead read;
  read.Found = true;
  read.Type = type;
  read.Size = static_cast<std::uint32_t>(data.size());
  read.Fetched = true;
  read.Data = ToGrowing(data);
  return read;
}

// Sets nothing, so the defaults of RegistryValueRead have to mean a value that was not found.
RegistryValueRead Absent() { return RegistryValueRead(); }

// Found and typed, but with Size and Fetched left at their defaults: the state after a size query
// that gave no bytes and was followed by no fetch.
RegistryValueRead SizeZero(std::uint32_t type) {
  RegistryValueRead read;
  read.Found = true;
  read.Type = type;
  return read;
}

using Outcome = RegistryTextOutcome;

struct DecodeCase {
  const char* name;
  RegistryValueRead read;
  Outcome outcome;
  std::string text;
};

// Differs from SizeZero by the nonzero Size alone. That is enough to turn the expected outcome
// from Absent into FetchFailed, as there were bytes to get and Fetched was not set.
RegistryValueRead FetchFailed(std::uint32_t type) {
  RegistryValueRead read = SizeZero(type);
  read.Size = 12;
  return read;
}

// Strings with NULs inside are built with an explicit length, because the constructor from a plain
// literal would stop at the first NUL. In TextAfterNulCut the 13 bytes are "env.exe", a NUL,
// "rest" and a NUL; the text expected is the 7 before the first NUL.
const DecodeCase DecodeCases[] = {
    {"StringWithNul", Fetched(String, std::string("C:\\env.exe\0", 11)),
     Outcome::Text, "C:\\env.exe"},
    {"StringWithoutNul", Fetched(String, "C:\\env.exe"), Outcome::Text,
     "C:\\env.exe"},
    {"TextAfterNulCut", Fetched(String, std::string("env.exe\0rest\0", 13)),
     Outcome::Text, "env.exe"},
    {"EmptyString", Fetched(String, std::string("\0", 1)), Outcome::Text, ""},
    {"ExpandStringKeptLiterally",
     Fetched(ExpandString, std::string("%EnvRoot%\\env.exe\0", 18)),
     Outcome::Text, "%EnvRoot%\\env.exe"},
    {"AnsiBytesKept", Fetched(String, "D:\\\xCA\xF3\xF0\xF1\\env.exe"),
     Outcome::Text, "D:\\\xCA\xF3\xF0\xF1\\env.exe"},
    {"Absent", Absent(), Outcome::Absent, ""},
    // Size 0: the type is never looked at.
    {"SizeZeroString", SizeZero(String), Outcome::Absent, ""},
    {"SizeZeroExpandString", SizeZero(ExpandString), Outcome::Absent, ""},
    {"SizeZeroBinary", SizeZero(Binary), Outcome::Absent, ""},
    {"SizeZeroDword", SizeZero(Dword), Outcome::Absent, ""},
    {"SizeZeroMultiString", SizeZero(MultiString), Outcome::Absent, ""},
    {"SizeZeroQword", SizeZero(Qword), Outcome::Absent, ""},
    {"SizeZeroNone", SizeZero(0), Outcome::Absent, ""},
    // Types that hold no text end in the error box, with no text.
    {"Dword", Fetched(Dword, std::string("\x2A\0\0\0", 4)), Outcome::NotText,
     ""},
    {"Binary", Fetched(Binary, "C:\\env.exe"), Outcome::NotText, ""},
    {"MultiString", Fetched(MultiString, std::string("env.exe\0\0", 9)),
     Outcome::NotText, ""},
    {"Qword", Fetched(Qword, std::string(8, '\0')), Outcome::NotText, ""},
    // A failed fetch is told before the type is looked at.
    {"FetchFailed", FetchFailed(String), Outcome::FetchFailed, ""},
    {"FetchFailedDword", FetchFailed(Dword), Outcome::FetchFailed, ""},
};

class DecodeValueTextTest : public testing::TestWithParam<DecodeCase> {};

// The text is compared for failures too, so an outcome other than Text must leave it empty.
TEST_P(DecodeValueTextTest, GivesTheOutcomeAndText) {
  const RegistryText decoded = DecodeValueText(GetParam().read);
  EXPECT_EQ(decoded.Outcome, GetParam().outcome);
  EXPECT_EQ(decoded.Text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeValueTextTest,
                         testing::ValuesIn(DecodeCases), CaseName());

struct MessageCase {
  const char* name;
  Outcome outcome;
  const char* valueName;
  std::string message;
};

const MessageCase MessageCases[] = {
    {"FetchFailed", Outcome::FetchFailed, "", "Failed to get data for ''"},
    {"NotText", Outcome::NotText, "", "Invalid data type for ''"},
    {"NamesTheValue", Outcome::NotText, "Path", "Invalid data type for 'Path'"},
    {"AbsentIsNoError", Outcome::Absent, "", ""},
    {"TextIsNoError", Outcome::Text, "", ""},
};

class RegistryErrorMessageTest : public testing::TestWithParam<MessageCase> {};

// An empty expected message doubles as the expectation that the outcome is no error, which ties
// IsRegistryError to RegistryErrorMessage: the two must agree on each outcome in the table.
TEST_P(RegistryErrorMessageTest, IsTheBoxsMessageForFatalOutcomes) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(RegistryErrorMessage(c.outcome, c.valueName), c.message);
  EXPECT_EQ(IsRegistryError(c.outcome), !c.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryErrorMessageTest,
                         testing::ValuesIn(MessageCases), CaseName());

// The two queries against a value that may change between them. The text
// is what the fetch returned, never bytes the size query saw.
struct TwoStepCase {
  const char* name;
  FakeRegistryValue value;
  Outcome outcome;
  std::string text;
};

// Leaves the fields for the fetch untouched; the Unchanged case expects both queries to see this
// type and data.
FakeRegistryValue Value(std::uint32_t type, const std::string& data) {
  FakeRegistryValue value;
  value.Type = type;
  value.Data = data;
  return value;
}

// Works on its own copy, so OldCommand's data still answers the size query and only the fetch sees
// the new type and data.
FakeRegistryValue ChangedAtFetch(FakeRegistryValue value, std::uint32_t type,
                                 const std::string& data) {
  value.TypeAtFetch = type;
  value.DataAtFetch = data;
  return value;
}

// Exists is left as it was: the size query still finds the value, which makes the outcome
// FetchFailed rather than Absent.
FakeRegistryValue RemovedAtFetch(FakeRegistryValue value) {
  value.ExistsAtFetch = false;
  return value;
}

FakeRegistryValue Missing() {
  FakeRegistryValue value;
  value.Exists = false;
  return value;
}

// Ten characters and the NUL, 11 bytes. It has to stand before the table, since objects in one
// source file are initialized in the order of their definitions and the table copies it.
const std::string OldCommand("C:\\env.exe\0", 11);

// The size query sees 11 bytes for OldCommand. Grew offers 19 at the fetch, which do not fit, so
// the fetch fails; ShrankWithoutNul offers 8, which fit and are the whole text. BecameDword and
// BecameString show that the type given by the fetch decides, not the one from the size query.
const TwoStepCase TwoStepCases[] = {
    {"Unchanged", Value(String, OldCommand), Outcome::Text, "C:\\env.exe"},
    {"Missing", Missing(), Outcome::Absent, ""},
    {"Grew",
     ChangedAtFetch(Value(String, OldCommand), String, "C:\\Programs\\env.exe"),
     Outcome::FetchFailed, ""},
    {"ShrankWithoutNul",
     ChangedAtFetch(Value(String, OldCommand), String, "D:\\e.exe"),
     Outcome::Text, "D:\\e.exe"},
    {"BecameDword",
     ChangedAtFetch(Value(String, OldCommand), Dword,
                    std::string("\x2A\0\0\0", 4)),
     Outcome::NotText, ""},
    {"BecameString",
     ChangedAtFetch(Value(Binary, OldCommand), String, OldCommand),
     Outcome::Text, "C:\\env.exe"},
    {"Removed", RemovedAtFetch(Value(String, OldCommand)), Outcome::FetchFailed,
     ""},
};

class TwoStepReadTest : public testing::TestWithParam<TwoStepCase> {};

TEST_P(TwoStepReadTest, ReadsWhatTheFetchReturned) {
  // A copy, because the parameter is const and shared, while the fake is changed by being queried.
  FakeRegistryValue value = GetParam().value;
  const RegistryText read =
      DecodeValueText(ReadValueInTwoSteps(std::ref(value)));
  EXPECT_EQ(read.Outcome, GetParam().outcome);
  EXPECT_EQ(read.Text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoStepReadTest,
                         testing::ValuesIn(TwoStepCases), CaseName());

// The fake holds data for a fetch, so a needless second query would have something to return; the
// count of 1 shows that it was not made. A plain TEST can share the fixture's name, as the
// parameterized suite is registered with the prefix "Cases/".
TEST(TwoStepReadTest, SizeZeroIsNeverFetched) {
  FakeRegistryValue value = Value(Dword, "");
  value.DataAtFetch = "C:\\env.exe";
  // std::ref makes the queries count in this object; with a copy, Queries would stay unchanged
  // here.
  EXPECT_EQ(DecodeValueText(ReadValueInTwoSteps(std::ref(value))).Outcome,
            Outcome::Absent);
  EXPECT_EQ(value.Queries, 1);
}

}  // namespace
