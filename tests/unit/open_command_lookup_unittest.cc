#include "launcher/open_command_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_registry_key.h"
#include "tests/support/growing_text_support.h"
#include "tests/support/lookup_outcome_name.h"

namespace {

constexpr std::uint32_t ExistenceTest =
    KeptKeyExistenceRights;  // query, subkeys, read control
constexpr std::uint32_t Read = KeptKeyReadingRights[0];  // KEY_READ
constexpr std::uint32_t QueryValue =
    KeptKeyReadingRights[2];  // KEY_QUERY_VALUE

constexpr long FileNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr long AccessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr long MoreData = 234;    // ERROR_MORE_DATA

// The registry's value types, by the numbers it stores.
constexpr std::uint32_t None = 0;
constexpr std::uint32_t String = 1;
constexpr std::uint32_t ExpandString = 2;
constexpr std::uint32_t Binary = 3;
constexpr std::uint32_t Dword = 4;
constexpr std::uint32_t MultiString = 7;
constexpr std::uint32_t Qword = 11;

RegistryValueRead Fetched(std::uint32_t type, const std::string& data) {
  RegistryValueRead read;
  read.Type = type;
  read.Size = static_cast<std::uint32_t>(data.size());
  read.Data = ToGrowing(data);
  return read;
}

// Rights as the system's headers write them, so that a failure reads so.
std::vector<std::string> InHex(const std::vector<std::uint32_t>& rights) {
  std::vector<std::string> texts;
  for (const std::uint32_t right : rights) {
    std::ostringstream text;
    text << "0x" << std::hex << right;
    texts.push_back(text.str());
  }
  return texts;
}

class LookupTest : public testing::Test {
 protected:
  void SetUp() override { TheFakeRegistry() = FakeRegistry(); }
  FakeRegistry& registry_ = TheFakeRegistry();
};

// Which rights the key grants at the existence test, and afterwards (its
// rights may change between the opens).
struct RightsCase {
  const char* name;
  std::set<std::uint32_t> grantedAtTest;
  std::set<std::uint32_t> grantedAfter;
  long refusal;
  std::vector<std::uint32_t> asked;  // every open, in order
  LookupOutcome outcome;
  long systemCode;         // of the open that ended the lookup; 0: none
  std::uint32_t readWith;  // the key the default value is read from; 0: none
  // The root the key is under: the per-user key alone is never read.
  RegistryRoot root = RegistryRoot::LocalMachine;
};

const RightsCase RightsCases[] = {
    {"KeyMissing",
     {},
     {},
     FileNotFound,
     {ExistenceTest},
     LookupOutcome::KeyNotOpened,
     FileNotFound,
     0},
    {"KeyDenied",
     {},
     {},
     AccessDenied,
     {ExistenceTest},
     LookupOutcome::KeyNotOpened,
     AccessDenied,
     0},
    {"ReadableAsAWhole",
     {ExistenceTest, Read, QueryValue},
     {ExistenceTest, Read, QueryValue},
     AccessDenied,
     {ExistenceTest, Read},
     LookupOutcome::CommandRead,
     0,
     Read},
    // Rights that leave out KEY_NOTIFY: the test's own rights read it.
    {"WithoutNotify",
     {ExistenceTest, QueryValue},
     {ExistenceTest, QueryValue},
     AccessDenied,
     {ExistenceTest, Read, ExistenceTest},
     LookupOutcome::CommandRead,
     0,
     ExistenceTest},
    {"NarrowedBetweenTheOpens",
     {ExistenceTest},
     {QueryValue},
     AccessDenied,
     {ExistenceTest, Read, ExistenceTest, QueryValue},
     LookupOutcome::CommandRead,
     0,
     QueryValue},
    // Passed the test, then would not open at all: the last open's code,
    // never the existence test's.
    {"ClosedBetweenTheOpens",
     {ExistenceTest},
     {},
     AccessDenied,
     {ExistenceTest, Read, ExistenceTest, QueryValue},
     LookupOutcome::KeyNotReadable,
     AccessDenied,
     0},
    {"RemovedBetweenTheOpens",
     {ExistenceTest},
     {},
     FileNotFound,
     {ExistenceTest, Read, ExistenceTest, QueryValue},
     LookupOutcome::KeyNotReadable,
     FileNotFound,
     0},
    {"PerUserOnly",
     {ExistenceTest, Read, QueryValue},
     {ExistenceTest, Read, QueryValue},
     AccessDenied,
     {ExistenceTest},
     LookupOutcome::KeyNotOpened,
     FileNotFound,
     0,
     RegistryRoot::CurrentUser},
};

void PrintTo(const RightsCase& c, std::ostream* out) { *out << c.name; }

class RightsTest : public LookupTest,
                   public testing::WithParamInterface<RightsCase> {};

// Only ever read rights, in the kept order, on the machine-wide key alone
// (spelled here on its own, so that a change of the lookup's root shows);
// the value is read once, from the key the reading opened, and every key
// is closed again.
TEST_P(RightsTest, AsksForTheKeptRightsInOrder) {
  const RightsCase& c = GetParam();
  FakeKey& key = registry_.Keys[c.root];
  key.GrantedAtFirst = c.grantedAtTest;
  key.GrantedAfter = c.grantedAfter;
  key.Refusal = c.refusal;
  key.Value = Fetched(String, "C:\\env.exe");

  const OpenCommandLookup lookup = ReadOpenCommand();

  std::vector<std::uint32_t> asked;
  for (const FakeRegistry::Open& open : registry_.Opens) {
    asked.push_back(open.Rights);
    EXPECT_STREQ(RegistryRootName(open.Root), KEPT_OPEN_COMMAND_ROOT);
    EXPECT_EQ(open.Path, KEPT_OPEN_COMMAND_KEY);
  }
  EXPECT_EQ(InHex(asked), InHex(c.asked));
  EXPECT_EQ(lookup.Outcome, c.outcome);
  EXPECT_EQ(lookup.SystemCode, c.systemCode);
  EXPECT_EQ(InHex(registry_.ReadFrom),
            InHex(c.readWith ? std::vector<std::uint32_t>{c.readWith}
                             : std::vector<std::uint32_t>{}));
  EXPECT_EQ(lookup.Command, c.readWith ? "C:\\env.exe" : "");
  EXPECT_EQ(registry_.KeysHeld, 0) << "a key left open";
}

INSTANTIATE_TEST_SUITE_P(Cases, RightsTest, testing::ValuesIn(RightsCases),
                         CaseName());

// What the two queries of the default value returned, and what the lookup
// makes of it: the command, or the outcome with the failed query's code or
// the value's type.
struct ValueCase {
  const char* name;
  RegistryValueRead value;
  std::string command;
  LookupOutcome outcome = LookupOutcome::CommandRead;
  long systemCode = 0;
  std::uint32_t valueType = 0;  // for a value that holds no text
};

RegistryValueRead NoValue() {
  RegistryValueRead read;
  read.SizeQueryCode = FileNotFound;
  return read;
}

// The value shrank between the queries: the size query gave more bytes
// than the fetch returned, and those hold no NUL.
RegistryValueRead Shrank(const std::string& data) {
  RegistryValueRead read = Fetched(String, data);
  read.Size = static_cast<std::uint32_t>(data.size()) + 16;
  return read;
}

RegistryValueRead SizeZero(std::uint32_t type) { return Fetched(type, ""); }

// The size query gave a size; the fetch then failed with code.
RegistryValueRead FailedFetch(std::uint32_t type, long code,
                              const std::string& data = "") {
  RegistryValueRead read = Fetched(type, data);
  read.Size = 12;
  read.DataQueryCode = code;
  return read;
}

constexpr LookupOutcome FetchFailed = LookupOutcome::FetchFailed;
constexpr LookupOutcome NotText = LookupOutcome::ValueNotText;

const ValueCase ValueCases[] = {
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
    // What the fetch returned, never the size the first query gave.
    {"ShrankWithoutNul", Shrank("D:\\e.exe"), "D:\\e.exe"},
    {"NoValue", NoValue(), "", LookupOutcome::ValueNotReadable, FileNotFound},
    // Size 0: the type is never looked at.
    {"SizeZeroString", SizeZero(String), ""},
    {"SizeZeroExpandString", SizeZero(ExpandString), ""},
    {"SizeZeroBinary", SizeZero(Binary), ""},
    {"SizeZeroDword", SizeZero(Dword), ""},
    {"SizeZeroMultiString", SizeZero(MultiString), ""},
    {"SizeZeroQword", SizeZero(Qword), ""},
    {"SizeZeroNone", SizeZero(None), ""},
    // Types that hold no text end in the error box, with no command and
    // the type found; both queries succeeded.
    {"Dword", Fetched(Dword, std::string("\x2A\0\0\0", 4)), "", NotText, 0,
     Dword},
    {"Binary", Fetched(Binary, "C:\\env.exe"), "", NotText, 0, Binary},
    {"MultiString", Fetched(MultiString, std::string("env.exe\0\0", 9)), "",
     NotText, 0, MultiString},
    {"Qword", Fetched(Qword, std::string(8, '\0')), "", NotText, 0, Qword},
    {"UnknownType", Fetched(0x1234, "C:\\env.exe"), "", NotText, 0, 0x1234},
    // A failed fetch is told, with its code, before the type is looked at.
    {"Grew", FailedFetch(String, MoreData, "C:\\Programs\\"), "", FetchFailed,
     MoreData},
    {"RemovedBeforeTheFetch", FailedFetch(String, FileNotFound), "",
     FetchFailed, FileNotFound},
    {"FetchFailedDword", FailedFetch(Dword, MoreData), "", FetchFailed,
     MoreData},
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class ValueTest : public LookupTest,
                  public testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTest, GivesTheCommandOrWhatEndedTheRead) {
  const ValueCase& c = GetParam();
  FakeKey& key = registry_.Keys[RegistryRoot::LocalMachine];
  key.GrantedAtFirst = key.GrantedAfter = {ExistenceTest, Read};
  key.Value = c.value;

  const OpenCommandLookup lookup = ReadOpenCommand();

  EXPECT_EQ(lookup.Outcome, c.outcome);
  EXPECT_EQ(lookup.Command, c.command);
  EXPECT_EQ(lookup.SystemCode, c.systemCode);
  EXPECT_EQ(lookup.ValueType, c.valueType);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueTest, testing::ValuesIn(ValueCases),
                         CaseName());

}  // namespace
