// The lookup against a real registry: each case writes the association,
// reads it back through ReadOpenCommand and removes it; one has the value
// grow between the two queries of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "launcher/debugger_messages.h"
#include "launcher/open_command_lookup.h"
#include "platform/debugger_line.h"
#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/growing_text_support.h"
#include "tests/wine/association.h"

namespace {

struct LookupCase {
  const char* name;
  Seed seed;
  DWORD type;
  std::string bytes;
  bool keyFound;
  std::string command;
};

const std::string Nul(1, '\0');

const LookupCase LookupCases[] = {
    {"KeyMissing", Seed::Nothing, REG_NONE, "", false, ""},
    // Only the machine-wide association counts.
    {"PerUserOnly", Seed::UserValueOnly, REG_SZ, "C:\\env.exe" + Nul, false,
     ""},
    {"NoDefaultValue", Seed::KeyOnly, REG_NONE, "", true, ""},
    {"EmptyString", Seed::Value, REG_SZ, Nul, true, ""},
    {"String", Seed::Value, REG_SZ, "\"C:\\Env\\env.exe\" %1" + Nul, true,
     "\"C:\\Env\\env.exe\" %1"},
    {"StringWithoutNul", Seed::Value, REG_SZ, "C:\\env.exe", true,
     "C:\\env.exe"},
    {"TextAfterNulCut", Seed::Value, REG_SZ, "C:\\env.exe" + Nul + "rest" + Nul,
     true, "C:\\env.exe"},
    {"ExpandStringKeptLiterally", Seed::Value, REG_EXPAND_SZ,
     "%SystemRoot%\\env.exe" + Nul, true, "%SystemRoot%\\env.exe"},
    {"TrailingBlanksKept", Seed::Value, REG_SZ, "C:\\env.exe  " + Nul, true,
     "C:\\env.exe  "},
    // Size 0: the type is not looked at.
    {"SizeZeroString", Seed::Value, REG_SZ, "", true, ""},
    {"SizeZeroDword", Seed::Value, REG_DWORD, "", true, ""},
    {"SizeZeroBinary", Seed::Value, REG_BINARY, "", true, ""},
};

class OpenCommandLookupTest : public testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override { RemoveAssociations(); }
  void TearDown() override { RemoveAssociations(); }
};

TEST_P(OpenCommandLookupTest, ReadsTheMachineWideCommand) {
  const LookupCase& c = GetParam();
  ASSERT_TRUE(SeedAssociation(c.seed, c.type, c.bytes));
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

// The launcher ends in the error box with it (the end-to-end tests see it);
// both queries succeeded.
TEST_P(WrongTypeTest, EndsInTheRegistryError) {
  ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, GetParam().type,
                              GetParam().bytes));
  const OpenCommandLookup lookup = ReadOpenCommand();
  EXPECT_TRUE(lookup.KeyFound);
  EXPECT_EQ(lookup.Command, "");
  EXPECT_STREQ(lookup.RegistryErrorMessage, "Invalid data type for ''");
  EXPECT_EQ(lookup.FetchError, ERROR_SUCCESS);
  EXPECT_EQ(lookup.ValueType, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTypeTest, testing::ValuesIn(WrongTypes),
                         CaseName());

using RegQueryValueExAFunction = LONG(WINAPI*)(HKEY, LPCSTR, LPDWORD, LPDWORD,
                                               LPBYTE, LPDWORD);

// The slot of this program's import table through which its code calls
// function of library; null when it imports none such.
void** ImportSlot(const char* library, const char* function) {
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(
           base + imports.VirtualAddress);
       entry->Name; ++entry) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library))
      continue;
    auto* names =
        reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
          base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) ==
          0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

// While it lives, this program's calls of function of library go to
// replacement.
template <typename Function>
class ImportReplaced {
 public:
  ImportReplaced(const char* library, const char* function,
                 Function replacement)
      : slot_(ImportSlot(library, function)) {
    if (slot_) original_ = Swap(reinterpret_cast<void*>(replacement));
  }
  ImportReplaced(const ImportReplaced&) = delete;
  ImportReplaced& operator=(const ImportReplaced&) = delete;
  ~ImportReplaced() {
    if (slot_) Swap(original_);
  }
  Function Original() const { return reinterpret_cast<Function>(original_); }

 private:
  void* Swap(void* function) {
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    void* const old = *slot_;
    *slot_ = function;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    return old;
  }

  void** slot_;
  void* original_ = nullptr;
};

RegQueryValueExAFunction realQuery = nullptr;

// Lengthens the value before each query of its data, as another program
// may between the launcher's two queries.
LONG WINAPI QueryAfterTheValueGrew(HKEY key, LPCSTR name, LPDWORD reserved,
                                   LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data) {
    static int grown = 0;
    WriteCommand("\"C:\\Env\\env.exe\" /grown" + std::to_string(++grown) +
                 " /longer than the buffer it was sized for");
  }
  return realQuery(key, name, reserved, type, data, size);
}

// The value grew past the size the first query gave: the read of the data
// fails, and that is the error box's outcome, never a cut command.
TEST(GrowingValueTest, ValueThatGrowsBetweenTheQueriesEndsInTheRegistryError) {
  RemoveAssociations();
  ASSERT_TRUE(WriteCommand("\"C:\\Env\\env.exe\""));
  const ImportReplaced<RegQueryValueExAFunction> replaced(
      "advapi32.dll", "RegQueryValueExA", QueryAfterTheValueGrew);
  realQuery = replaced.Original();
  ASSERT_NE(realQuery, nullptr) << "this program imports no RegQueryValueExA";

  const OpenCommandLookup lookup = ReadOpenCommand();
  RemoveAssociations();

  EXPECT_TRUE(lookup.KeyFound);
  EXPECT_EQ(lookup.Command, "");
  EXPECT_STREQ(lookup.RegistryErrorMessage, "Failed to get data for ''");
  EXPECT_EQ(lookup.FetchError, ERROR_MORE_DATA);
}

using RegOpenKeyExAFunction = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
RegOpenKeyExAFunction realOpen = nullptr;

// Takes every right from the key once it has opened for the existence
// test, as an administrator may between the launcher's opens of it.
LONG WINAPI OpenThenDeny(HKEY root, LPCSTR path, DWORD options, REGSAM rights,
                         PHKEY key) {
  static bool denying = false;  // SetCommandKeyDacl opens the key too
  const LONG result = realOpen(root, path, options, rights, key);
  if (result == ERROR_SUCCESS && !denying) {
    denying = true;
    SetCommandKeyDacl(true);
    denying = false;
  }
  return result;
}

// "start.exe: <message>\n", as the launcher writes it, with the system's
// text for code.
std::string LineWithReasonOf(NarrowText (*message)(const NarrowText&),
                             DWORD code) {
  char text[512] = "";
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, text, sizeof text, nullptr);
  std::string line;
  AppendDebuggerLine(
      line, "start.exe",
      message(ErrorReason(code, NarrowText(text, length))).c_str());
  return line;
}

// Found, then refused at every reading open: the last open's code goes to
// the debugger line, and the line says the key would not open for reading.
TEST(DeniedReadTest, KeepsTheLastReadingOpensCode) {
  RemoveAssociations();
  ASSERT_TRUE(WriteCommand("\"C:\\Env\\env.exe\""));
  OpenCommandLookup lookup;
  {
    const DeniedKeyRestorer restorer(true);
    const ImportReplaced<RegOpenKeyExAFunction> replaced(
        "advapi32.dll", "RegOpenKeyExA", OpenThenDeny);
    realOpen = replaced.Original();
    ASSERT_NE(realOpen, nullptr) << "this program imports no RegOpenKeyExA";
    lookup = ReadOpenCommand();
  }
  RemoveAssociations();

  EXPECT_TRUE(lookup.KeyFound);
  EXPECT_EQ(lookup.ReadOpenError, ERROR_ACCESS_DENIED);
  EXPECT_EQ(lookup.Command, "");
  const std::string line =
      LineWithReasonOf(UnreadableKeyMessage, lookup.ReadOpenError);
  std::printf("%s", line.c_str());
  EXPECT_EQ(line.rfind("start.exe: " KEPT_OPEN_COMMAND_KEY_NAME
                       " opened for the existence test but "
                       "not for reading (error 5: ",
                       0),
            0u)
      << line;
}

// No default value: the size query's code goes to the debugger line.
TEST(NoDefaultValueTest, KeepsTheSizeQuerysCode) {
  RemoveAssociations();
  ASSERT_TRUE(SeedAssociation(Seed::KeyOnly));
  const OpenCommandLookup lookup = ReadOpenCommand();
  RemoveAssociations();

  EXPECT_TRUE(lookup.KeyFound);
  EXPECT_EQ(lookup.ReadOpenError, ERROR_SUCCESS);
  EXPECT_EQ(lookup.SizeQueryError, ERROR_FILE_NOT_FOUND);
  const std::string line =
      LineWithReasonOf(UnreadableValueMessage, lookup.SizeQueryError);
  std::printf("%s", line.c_str());
  EXPECT_NE(line.find(" has no default value that can be read (error 2: "),
            std::string::npos)
      << line;
}

using RegCloseKeyFunction = LONG(WINAPI*)(HKEY);

RegCloseKeyFunction realClose = nullptr;
// The keys opened and not yet closed, and the closes of keys not open.
std::multiset<HKEY> keysHeld;
int strayCloses = 0;
int opens = 0;

LONG WINAPI CountedOpen(HKEY root, LPCSTR path, DWORD options, REGSAM rights,
                        PHKEY key) {
  const LONG result = realOpen(root, path, options, rights, key);
  if (result == ERROR_SUCCESS) {
    ++opens;
    keysHeld.insert(*key);
  }
  return result;
}

LONG WINAPI CountedClose(HKEY key) {
  const auto held = keysHeld.find(key);
  if (held == keysHeld.end())
    ++strayCloses;
  else
    keysHeld.erase(held);
  return realClose(key);
}

// Every key the lookup opens it closes again, once, whatever it found.
TEST_P(OpenCommandLookupTest, ClosesEveryKeyItOpens) {
  const LookupCase& c = GetParam();
  ASSERT_TRUE(SeedAssociation(c.seed, c.type, c.bytes));
  keysHeld.clear();
  strayCloses = 0;
  opens = 0;
  {
    const ImportReplaced<RegOpenKeyExAFunction> open(
        "advapi32.dll", "RegOpenKeyExA", CountedOpen);
    const ImportReplaced<RegCloseKeyFunction> close(
        "advapi32.dll", "RegCloseKey", CountedClose);
    realOpen = open.Original();
    realClose = close.Original();
    ASSERT_NE(realOpen, nullptr) << "this program imports no RegOpenKeyExA";
    ASSERT_NE(realClose, nullptr) << "this program imports no RegCloseKey";
    ReadOpenCommand();
  }
  EXPECT_EQ(opens > 0, c.keyFound) << opens << " keys opened";
  EXPECT_EQ(keysHeld.size(), 0u) << "of " << opens << " keys opened, "
                                 << keysHeld.size() << " were left open";
  EXPECT_EQ(strayCloses, 0) << "keys closed that were not open";
}

}  // namespace
