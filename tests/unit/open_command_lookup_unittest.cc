#include "launcher/open_command_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

// An opened key remembers the rights it was opened with; 0 for none.
struct FakeKey {
  std::uint32_t Rights = 0;
  explicit operator bool() const { return Rights != 0; }
};

constexpr std::uint32_t ExistenceTest =
    0x20009;                               // query, subkeys, read control
constexpr std::uint32_t Read = 0x20019;    // KEY_READ
constexpr std::uint32_t QueryValue = 0x1;  // KEY_QUERY_VALUE

// Which rights the key grants at the existence test, and afterwards (its
// rights may change between the opens).
struct RightsCase {
  const char* name;
  std::set<std::uint32_t> grantedAtTest;
  std::set<std::uint32_t> grantedAfter;
  std::vector<std::uint32_t> asked;  // every open, in order
  bool keyFound;
  std::uint32_t readWith;  // the key the default value is read from; 0: none
};

const RightsCase RightsCases[] = {
    {"KeyMissing", {}, {}, {ExistenceTest}, false, 0},
    {"ReadableAsAWhole",
     {ExistenceTest, Read, QueryValue},
     {ExistenceTest, Read, QueryValue},
     {ExistenceTest, Read},
     true,
     Read},
    // Rights that leave out KEY_NOTIFY: the test's own rights read it.
    {"WithoutNotify",
     {ExistenceTest, QueryValue},
     {ExistenceTest, QueryValue},
     {ExistenceTest, Read, ExistenceTest},
     true,
     ExistenceTest},
    {"NarrowedBetweenTheOpens",
     {ExistenceTest},
     {QueryValue},
     {ExistenceTest, Read, ExistenceTest, QueryValue},
     true,
     QueryValue},
    // Passed the test, then would not open at all: read as no value.
    {"ClosedBetweenTheOpens",
     {ExistenceTest},
     {},
     {ExistenceTest, Read, ExistenceTest, QueryValue},
     true,
     0},
};

void PrintTo(const RightsCase& c, std::ostream* out) { *out << c.name; }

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

class OpenCommandRightsTest : public testing::TestWithParam<RightsCase> {};

// Only ever read rights, in the kept order; the value is read once, from
// the key the reading opened, also when that open failed.
TEST_P(OpenCommandRightsTest, AsksForTheKeptRightsInOrder) {
  const RightsCase& c = GetParam();
  std::vector<std::uint32_t> asked;
  const auto open = [&](std::uint32_t rights) {
    const std::set<std::uint32_t>& granted =
        asked.empty() ? c.grantedAtTest : c.grantedAfter;
    asked.push_back(rights);
    return FakeKey{granted.count(rights) ? rights : 0};
  };
  std::vector<std::uint32_t> readFrom;
  const auto readDefault = [&](const FakeKey& key) {
    readFrom.push_back(key.Rights);
    return RegistryText{RegistryTextOutcome::Text, "C:\\env.exe"};
  };

  const OpenCommandRead read = LookUpOpenCommand(open, readDefault);

  EXPECT_EQ(InHex(asked), InHex(c.asked));
  EXPECT_EQ(read.KeyFound, c.keyFound);
  if (c.keyFound) {
    EXPECT_EQ(InHex(readFrom), InHex({c.readWith}));
    EXPECT_EQ(read.Value.Text, "C:\\env.exe");
  } else {
    EXPECT_TRUE(readFrom.empty());
    EXPECT_EQ(read.Value.Outcome, RegistryTextOutcome::Absent);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenCommandRightsTest,
                         testing::ValuesIn(RightsCases), CaseName());

// A fatal outcome reaches the caller, which reports it, with the key found.
TEST(OpenCommandLookupTest, PassesAFatalOutcomeOn) {
  const auto open = [](std::uint32_t rights) { return FakeKey{rights}; };
  const auto readDefault = [](const FakeKey&) {
    return RegistryText{RegistryTextOutcome::NotText, ""};
  };
  const OpenCommandRead read = LookUpOpenCommand(open, readDefault);
  EXPECT_TRUE(read.KeyFound);
  EXPECT_EQ(read.Value.Outcome, RegistryTextOutcome::NotText);
}

}  // namespace
