// The writes-nothing check fed the writes it exists to find: probes that
// write where a launch could, each of which it must report, and one where
// the runner writes, which it must leave out.
#include <windows.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/wine/launcher_test_support.h"

namespace {

constexpr wchar_t ProbeKey[] = L"Software\\LauncherSnapshotProbe";

bool SetText(HKEY root, const std::wstring& path, const wchar_t* name,
             const std::wstring& text) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS)
    return false;
  const UniqueHkey key(opened);
  return RegSetValueExW(key.get(), name, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1) *
                            static_cast<DWORD>(sizeof(wchar_t))) ==
         ERROR_SUCCESS;
}

bool WriteFileAt(const std::wstring& folder, const std::wstring& name) {
  CreateDirectoryW(folder.c_str(), nullptr);
  const UniqueFile file(CreateFileW((folder + L"\\" + name).c_str(),
                                    GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), "probe", 5, &written, nullptr);
}

std::wstring ProgramsFolder() {
  wchar_t own[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring folder = own;
  return folder.substr(0, folder.rfind(L'\\'));
}

std::wstring ProbeFileName() {
  return L"snapshot-probe-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
}

// Removes the probes' keys and the file beside the test programs.
void RemoveProbes() {
  SHDeleteKeyW(HKEY_CURRENT_USER, ProbeKey);
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, ProbeKey);
  DeleteFileW((ProgramsFolder() + L"\\" + ProbeFileName()).c_str());
}

struct Probe {
  const char* name;
  // Written before the first listing, when set: the key then exists.
  bool (*before)(const std::wstring& scratch);
  bool (*write)(const std::wstring& scratch);
  // A line only the second listing holds has this; "" for none.
  const char* seen;
};

const Probe Probes[] = {
    {"a new key deep below HKCU, with a value", nullptr,
     [](const std::wstring&) {
       return SetText(HKEY_CURRENT_USER,
                      std::wstring(ProbeKey) + L"\\Deeper\\Deepest",
                      L"ProbeNewDeep", L"x");
     },
     "ProbeNewDeep"},
    {"a value changed under an existing key of HKCU",
     [](const std::wstring&) {
       return SetText(HKEY_CURRENT_USER, ProbeKey, L"ProbeChanged", L"before");
     },
     [](const std::wstring&) {
       return SetText(HKEY_CURRENT_USER, ProbeKey, L"ProbeChanged", L"after");
     },
     "ProbeChanged"},
    {"a value changed under an existing key of HKLM\\SOFTWARE",
     [](const std::wstring&) {
       return SetText(HKEY_LOCAL_MACHINE, ProbeKey, L"ProbeChangedMachine",
                      L"before");
     },
     [](const std::wstring&) {
       return SetText(HKEY_LOCAL_MACHINE, ProbeKey, L"ProbeChangedMachine",
                      L"after");
     },
     "ProbeChangedMachine"},
    {"a file in a new folder of the scratch folder", nullptr,
     [](const std::wstring& scratch) {
       return WriteFileAt(scratch + L"\\probe-folder", L"probe-file.txt");
     },
     "probe-file.txt"},
    {"a file beside the test programs, where the runner writes", nullptr,
     [](const std::wstring&) {
       return WriteFileAt(ProgramsFolder(), ProbeFileName());
     },
     ""},
};

// Whether a line of differences marked "+" holds text.
bool Added(const std::string& differences, const std::string& text) {
  const std::vector<std::string> lines = Split(differences, '\n');
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.compare(0, 2, "+ ") == 0 &&
           line.find(text) != std::string::npos;
  });
}

struct ListingCase {
  const char* name;
  SnapshotListing listing;
};

const ListingCase ListingCases[] = {
    {"AsThisSystemAllows", SnapshotListing::AsThisSystemAllows},
    {"WalkedBriefly", SnapshotListing::WalkedBriefly},
};

void PrintTo(const ListingCase& listing, std::ostream* out) {
  *out << listing.name;
}

class MachineChangesTest : public testing::TestWithParam<ListingCase> {};

// Both ways under Wine, where the brief walk is Windows' way run here.
TEST_P(MachineChangesTest, ReportsEachProbeButTheRunnersOwnWrite) {
  const ScratchFolder scratch;
  RemoveProbes();
  for (const Probe& probe : Probes) {
    // cppcheck-suppress useStlAlgorithm
    ASSERT_TRUE(!probe.before || probe.before(scratch.Path())) << probe.name;
  }
  const MachineChanges changes(GetParam().listing);
  std::printf("[   NOTE   ] not compared:\n%s", changes.LeftOut().c_str());
  for (const Probe& probe : Probes) {
    // cppcheck-suppress useStlAlgorithm
    ASSERT_TRUE(probe.write(scratch.Path())) << probe.name;
  }

  const std::string differences = changes.Since();
  RemoveProbes();

  // Neither the file nor the folder's time: its line is the folder's name.
  EXPECT_EQ(differences.find(Ansi(ProgramsFolder())), std::string::npos)
      << "the folder of the test programs is compared:\n"
      << differences;
  for (const Probe& probe : Probes) {
    if (*probe.seen == '\0') continue;
    EXPECT_TRUE(Added(differences, probe.seen))
        << probe.name << " is not reported; the differences:\n"
        << differences;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, MachineChangesTest, testing::ValuesIn(ListingCases),
    [](const testing::TestParamInfo<ListingCase>& listing) {
      return std::string(listing.param.name);
    });

// Wine's text of a saved key, as RegSaveKey writes it there.
struct SavedCase {
  const char* name;
  const char* saved;
  const char* lines;
};

const SavedCase SavedCases[] = {
    {"a value after its key, the key's time left out",
     "WINE REGISTRY Version 2\n\n[Probe\\\\Key] 1700000000\n#time=1d9\n"
     "\"Name\"=\"x\"\n",
     "[HKCU\\\\Probe\\\\Key]\n[HKCU\\\\Probe\\\\Key] \"Name\"=\"x\"\n"},
    {"a long value continued on the next line",
     "[Key]\r\n\"Long\"=hex:01,02,\\\r\n  03,04\r\n",
     "[HKCU\\\\Key]\n[HKCU\\\\Key] \"Long\"=hex:01,02,03,04\n"},
    {"the same value under two keys told apart",
     "[A]\n\"V\"=dword:00000001\n[B]\n\"V\"=dword:00000001\n",
     "[HKCU\\\\A]\n[HKCU\\\\A] \"V\"=dword:00000001\n[HKCU\\\\B]\n"
     "[HKCU\\\\B] \"V\"=dword:00000001\n"},
};

TEST(SavedKeyLines, PutsEachValueOnOneLineAfterItsKey) {
  for (const SavedCase& c : SavedCases) {
    // The file's header lines come before any key: not compared here.
    const std::string lines = SavedKeyLines(c.saved, "HKCU");
    const std::string::size_type first = lines.find("[HKCU\\\\");
    EXPECT_EQ(first == std::string::npos ? lines : lines.substr(first), c.lines)
        << c.name;
  }
}

}  // namespace
