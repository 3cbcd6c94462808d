// The lookup against a real registry: each case writes the association,
// reads it back through ReadOpenCommand and removes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/environment_contract.h"
#include "launcher/open_command_lookup.h"
#include "platform/registry.h"
#include "tests/support/case_name.h"
#include "tests/wine/association.h"

namespace {

enum class Write { Nothing, KeyOnly, Value, UserValueOnly };

struct LookupCase {
  const char* name;
  Write write;
  DWORD type;
  std::string bytes;
  bool keyFound;
  std::string command;
};

const std::string Nul(1, '\0');

const LookupCase LookupCases[] = {
    {"KeyMissing", Write::Nothing, REG_NONE, "", false, ""},
    // Only the machine-wide association counts.
    {"PerUserOnly", Write::UserValueOnly, REG_SZ, "C:\\env.exe" + Nul, false,
     ""},
    {"NoDefaultValue", Write::KeyOnly, REG_NONE, "", true, ""},
    {"EmptyString", Write::Value, REG_SZ, Nul, true, ""},
    {"String", Write::Value, REG_SZ, "\"C:\\Env\\env.exe\" %1" + Nul, true,
     "\"C:\\Env\\env.exe\" %1"},
    {"StringWithoutNul", Write::Value, REG_SZ, "C:\\env.exe", true,
     "C:\\env.exe"},
    {"TextAfterNulCut", Write::Value, REG_SZ,
     "C:\\env.exe" + Nul + "rest" + Nul, true, "C:\\env.exe"},
    {"ExpandStringKeptLiterally", Write::Value, REG_EXPAND_SZ,
     "%SystemRoot%\\env.exe" + Nul, true, "%SystemRoot%\\env.exe"},
    {"TrailingBlanksKept", Write::Value, REG_SZ, "C:\\env.exe  " + Nul, true,
     "C:\\env.exe  "},
    // Size 0: the type is not looked at.
    {"SizeZeroString", Write::Value, REG_SZ, "", true, ""},
    {"SizeZeroDword", Write::Value, REG_DWORD, "", true, ""},
    {"SizeZeroBinary", Write::Value, REG_BINARY, "", true, ""},
};

class OpenCommandLookupTest : public testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override { RemoveAssociations(); }
  void TearDown() override { RemoveAssociations(); }
};

TEST_P(OpenCommandLookupTest, ReadsTheMachineWideCommand) {
  const LookupCase& c = GetParam();
  switch (c.write) {
    case Write::Nothing:
      break;
    case Write::KeyOnly:
      ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, false));
      break;
    case Write::Value:
      ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, c.type, c.bytes));
      break;
    case Write::UserValueOnly:
      ASSERT_TRUE(WriteCommandKey(HKEY_CURRENT_USER, true, c.type, c.bytes));
      break;
  }
  const OpenCommandLookup lookup = ReadOpenCommand();
  EXPECT_EQ(lookup.KeyFound, c.keyFound);
  EXPECT_EQ(lookup.Command, c.command);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenCommandLookupTest,
                         testing::ValuesIn(LookupCases), CaseName());

// Far longer than any line process creation takes; the launcher must still
// get all of it to decide. Numbered words, so a cut or shifted read shows.
TEST(OpenCommandLookupSizeTest, ReadsAMebibyteCommandWhole) {
  constexpr std::size_t Mebibyte = 1 << 20;
  std::string command = "\"C:\\Env\\env.exe\"";
  for (int word = 0; command.size() < Mebibyte; ++word)
    command += " /" + std::to_string(word);
  command.resize(Mebibyte);
  RemoveAssociations();
  ASSERT_TRUE(WriteCommand(command));

  const OpenCommandLookup lookup = ReadOpenCommand();
  RemoveAssociations();

  EXPECT_TRUE(lookup.KeyFound);
  ASSERT_EQ(lookup.Command.size(), Mebibyte);
  const auto differs =
      std::mismatch(command.begin(), command.end(), lookup.Command.begin());
  EXPECT_TRUE(differs.first == command.end())
      << "differs from character " << differs.first - command.begin();
}

struct TypeCase {
  const char* name;
  DWORD type;
  std::string bytes;
};

const TypeCase WrongTypes[] = {
    {"Dword", REG_DWORD, std::string("\x2A\0\0\0", 4)},
    {"Binary", REG_BINARY, "C:\\env.exe"},
    {"MultiString", REG_MULTI_SZ, "C:\\env.exe" + Nul + Nul},
    {"Qword", REG_QWORD, std::string(8, '\x01')},
};

class WrongTypeTest : public testing::TestWithParam<TypeCase> {
 protected:
  void SetUp() override { RemoveAssociations(); }
  void TearDown() override { RemoveAssociations(); }
};

// ReadOpenCommand itself ends the process in the error box (the end-to-end
// tests see it); its steps, against the real registry, give the outcome.
TEST_P(WrongTypeTest, EndsInTheRegistryError) {
  ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, GetParam().type,
                              GetParam().bytes));
  const auto open = [](std::uint32_t rights) {
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, OpenCommandKey, rights);
  };
  const auto readDefault = [](const UniqueHkey& key) {
    return ReadDefaultValueText(key.get());
  };
  const OpenCommandRead read = LookUpOpenCommand(open, readDefault);
  EXPECT_TRUE(read.KeyFound);
  EXPECT_EQ(read.Value.Outcome, RegistryTextOutcome::NotText);
  EXPECT_EQ(RegistryErrorMessage(read.Value.Outcome, ""),
            "Invalid data type for ''");
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTypeTest, testing::ValuesIn(WrongTypes),
                         CaseName());

}  // namespace
