// What start.exe loads from where when DLLs named like the system's lie
// beside it and in its current directory, as in a course copied from a
// download folder; and the DLL search its environment starts with. Each case
// runs against start.exe and against its build that takes the path of
// systems without SetDefaultDllDirectories.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>

#include "platform/dialog_libraries.h"
#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

constexpr wchar_t PlantedLibrary[] = L"planted_library.dll";
constexpr wchar_t MarkerPattern[] = L"*.loaded";
constexpr wchar_t FallbackLauncher[] = L"start_fallback_search.exe";

// The Windows versions the table below tells apart.
enum WindowsVersions : unsigned {
  Xp = 1,     // 5.1
  Seven = 2,  // Vista to 8.1 (6.0 to 6.3)
  Ten = 4,    // 10 and 11
  EveryVersion = Xp | Seven | Ten,
  NoVersion = 0,
};

// What the notice and the error box load by name, or Wine loads for them,
// whether the launcher loads it from the system folder itself (its list,
// platform/dialog_libraries.h), and the versions on which a copy beside the
// program could be loaded: where a dialog's libraries load it by name and
// it is no KnownDLL. A KnownDLL always loads from the system ("If a DLL is
// on the list of known DLLs for the version of Windows on which the
// application is running, then the system uses its copy", Microsoft's
// "Dynamic-link library search order" page; the list is
// HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs), so a
// copy of it planted there proves nothing. The default lists: XP's holds
// user32, gdi32, version, ole32, oleaut32 and rpcrt4, but binds only the
// libraries loaded as imports ("For 32-bit DLLs the KnownDLLs registry
// entry only affects the search for implicitly loaded DLLs", Microsoft's
// KB164501), and the delay loader loads user32 and gdi32 by LoadLibrary;
// 7's adds imm32, msctf, lpk and usp10; 10's has combase too. The direct
// imports are left out: they load before the program runs, and every
// Windows has them among its KnownDLLs. Under Wine, which has no KnownDLLs,
// every name is planted, and Wine is told to search beside a program first
// for each (the overrides in tests/wine/CMakeLists.txt and
// run-windows-tests).
struct PlantedName {
  const wchar_t* name;
  bool onTheList;
  unsigned plantedOn;  // WindowsVersions
};

constexpr PlantedName PlantedNames[] = {
    // XP's user32 and gdi32 load the language pack by name as they start
    // (the planted lpk.dll and usp10.dll found in course and download
    // folders on XP); 7 made them KnownDLLs.
    {L"lpk.dll", true, Xp},
    {L"usp10.dll", true, Xp},
    {L"version.dll", true, Seven | Ten},
    {L"uxtheme.dll", true, EveryVersion},
    {L"imm32.dll", true, Xp},
    {L"msimg32.dll", true, EveryVersion},
    // Vista and later.
    {L"dwmapi.dll", true, Seven | Ten},
    {L"msctf.dll", true, Xp},
    // From the side-by-side store, by full path.
    {L"comctl32.dll", false, EveryVersion},
    {L"user32.dll", true, Xp},
    {L"gdi32.dll", true, Xp},
    // 10 and later.
    {L"win32u.dll", true, Ten},
    {L"rpcrt4.dll", true, NoVersion},
    // 8 and later.
    {L"combase.dll", true, NoVersion},
    {L"ole32.dll", true, NoVersion},
    // Imported by those on the list, and found beside them.
    {L"oleaut32.dll", false, NoVersion},
};

// The running Windows among WindowsVersions, by RtlGetVersion, which no
// manifest of compatibility changes; every one under Wine.
unsigned ThisWindows() {
  if (RunsUnderWine()) return EveryVersion;
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto rtlGetVersion =
      reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!rtlGetVersion || rtlGetVersion(&version) != 0) return EveryVersion;
  if (version.dwMajorVersion >= 10) return Ten;
  return version.dwMajorVersion >= 6 ? Seven : Xp;
}

bool PlantedHere(const PlantedName& planted) {
  return (planted.plantedOn & ThisWindows()) != 0;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

// The markers planted copies left in folder.
std::vector<std::string> MarkersIn(const std::wstring& folder) {
  std::vector<std::string> markers;
  WIN32_FIND_DATAW found;
  const UniqueFind search(
      FindFirstFileW((folder + L"\\" + MarkerPattern).c_str(), &found));
  if (!search) return markers;
  do {
    markers.push_back(Ansi(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
  return markers;
}

void Plant(const std::wstring& folder) {
  for (const PlantedName& planted : PlantedNames)
    if (PlantedHere(planted)) {
      ASSERT_TRUE(CopyFileW((ProductFolder() + L"\\" + PlantedLibrary).c_str(),
                            (folder + L"\\" + planted.name).c_str(), FALSE))
          << Ansi(planted.name);
    }
}

// The cases below plant every name the launcher loads from the system
// folder, and no name is taken off its list unnoticed.
TEST(DialogLibraryListTest, IsWhatThePlantedCasesExpect) {
  std::set<std::wstring> listed;
  for (const char* name : DialogLibraries)
    listed.insert(std::wstring(name, name + std::strlen(name)));
  std::set<std::wstring> expected;
  for (const PlantedName& planted : PlantedNames)
    if (planted.onTheList) expected.insert(planted.name);
  for (const std::wstring& name : listed)
    EXPECT_EQ(expected.count(name), 1u)
        << Ansi(name) << " is on the list but not planted: add it to "
        << "PlantedNames and to the overrides that make Wine search for it";
  for (const std::wstring& name : expected)
    EXPECT_EQ(listed.count(name), 1u)
        << Ansi(name) << " is no longer loaded from the system folder";
}

// The lower-cased names of this system's KnownDLLs: none under Wine.
std::set<std::wstring> KnownDlls() {
  std::set<std::wstring> names;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                    L"SYSTEM\\CurrentControlSet\\Control\\Session "
                    L"Manager\\KnownDLLs",
                    0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return names;
  const UniqueHkey key(opened);
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[256];
    wchar_t data[256];
    DWORD nameLength = 256;
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = REG_NONE;
    const LONG status =
        RegEnumValueW(key.get(), index, valueName, &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(data), &dataBytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    names.insert(Lower(data));
  }
  return names;
}

// A name planted on this version that is a KnownDLL here proves nothing:
// the table above is wrong for it. XP's list binds imports only.
TEST(DialogLibraryListTest, NoPlantedNameIsAKnownDllHere) {
  const std::set<std::wstring> known = KnownDlls();
  for (const PlantedName& planted : PlantedNames)
    if (PlantedHere(planted) && ThisWindows() != Xp) {
      EXPECT_EQ(known.count(Lower(planted.name)), 0u)
          << Ansi(planted.name) << " is a KnownDLL here, which always loads "
          << "from the system: plant it on no version where it is one";
    }
}

// The names Wine is told to look for beside a program first, as Windows
// does: those before "=n,b" in WINEDLLOVERRIDES ("a,b=n,b;c=b;...").
std::set<std::string> SearchedBesideTheProgram(const std::string& overrides) {
  std::set<std::string> names;
  for (const std::string& entry : Split(overrides, ';')) {
    const std::string::size_type equals = entry.find('=');
    if (equals == std::string::npos || entry.substr(equals) != "=n,b") continue;
    for (const std::string& name : Split(entry.substr(0, equals), ','))
      names.insert(name);
  }
  return names;
}

// What this Wine is told to search for beside a program first; empty on
// Windows.
std::set<std::string> WineSearchesBesideTheProgram() {
  if (!RunsUnderWine()) return {};
  char overrides[4096] = "";
  const DWORD length =
      GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
  if (length >= sizeof overrides) return {};
  return SearchedBesideTheProgram(overrides);
}

constexpr char NoOverridesReason[] =
    "a plain Wine run: WINEDLLOVERRIDES marks no planted library \"=n,b\", so "
    "Wine loads its own copy of each and none can be seen loading "
    "(tests/wine/run-windows-tests sets them)";

// Without an override, Wine loads its own copy of a planted name, and the
// cases below would pass whatever the launcher did.
TEST(DialogLibraryListTest, WineSearchesBesideTheProgramForEveryPlantedName) {
  if (!RunsUnderWine())
    GTEST_SKIP() << "Windows searches beside a program without being told";
  const std::set<std::string> searched = WineSearchesBesideTheProgram();
  if (searched.empty() && PlainWineRun()) GTEST_SKIP() << NoOverridesReason;
  // Each name the overrides leave out, and the one override for them all.
  std::string missing;
  std::string override;
  for (const PlantedName& planted : PlantedNames) {
    if (!PlantedHere(planted)) continue;
    std::string name = Ansi(planted.name);
    name.resize(name.find('.'));
    if (searched.count(name) != 0) continue;
    missing += "\n  " + Ansi(planted.name) + ": Wine loads its own copy, " +
               "so a planted one is never seen (override " + name + "=n,b)";
    override += (override.empty() ? "" : ",") + name;
  }
  char given[4096] = "";
  GetEnvironmentVariableA("WINEDLLOVERRIDES", given, sizeof given);
  EXPECT_TRUE(missing.empty())
      << "WINEDLLOVERRIDES=\"" << given << "\" leaves out:" << missing
      << "\nadd \";" << override << "=n,b\" to it "
      << "(tests/wine/run-windows-tests gives every planted name)";
}

// The test runs with Wine told to look for the planted names beside a
// program first (tests/wine/CMakeLists.txt), as Windows does for a DLL that
// is not a KnownDLL.
using DllSearchTest = LauncherTest;

enum class Path { Launch, Notice, ErrorBox };

struct PlantedCase {
  const char* name;
  const wchar_t* launcher;
  Path path;
};

const PlantedCase PlantedCases[] = {
    {"LaunchPath", L"start.exe", Path::Launch},
    {"NoticePath", L"start.exe", Path::Notice},
    {"ErrorBoxPath", L"start.exe", Path::ErrorBox},
    {"FallbackLaunchPath", FallbackLauncher, Path::Launch},
    {"FallbackNoticePath", FallbackLauncher, Path::Notice},
    {"FallbackErrorBoxPath", FallbackLauncher, Path::ErrorBox},
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

class PlantedLibraryTest : public DllSearchTest,
                           public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLibraryTest, NoneIsLoadedAndTheOutcomeIsUnchanged) {
  const PlantedCase& c = GetParam();
  const std::wstring folder = scratch_.Path() + L"\\Course";
  const std::wstring launcher = LayOutCourse(folder, L"start.exe", c.launcher);
  Plant(folder);
  Plant(scratch_.Path());  // the launcher's current directory
  if (c.path == Path::Launch) {
    ASSERT_TRUE(WriteCommand(StandInCommand()));
    DoNotWait();
  } else if (c.path == Path::ErrorBox) {
    ASSERT_TRUE(WriteCommandKey(HKEY_LOCAL_MACHINE, true, REG_DWORD,
                                std::string("\x2A\0\0\0", 4)));
  }

  const ProcessHandles process = Launch(launcher);
  ASSERT_TRUE(process.Process);
  const DWORD id = GetProcessId(process.Process.get());
  if (c.path != Path::Launch) {
    HWND dialog = WaitForDialog(id, ExitTimeoutMs);
    EXPECT_NE(dialog, nullptr) << "no dialog shown";
    if (dialog) {
      EXPECT_EQ(WindowText(dialog),
                c.path == Path::Notice ? L"start" : L"Application Error");
      if (c.path == Path::Notice) {
        // Common Controls 6, from the manifest's side-by-side assembly.
        const std::wstring comctl32 =
            Lower(LoadedModulePaths(id)[L"comctl32.dll"]);
        EXPECT_NE(comctl32.find(L"\\winsxs\\x86_microsoft.windows.common-"
                                L"controls_6595b64144ccf1df_6."),
                  std::wstring::npos)
            << Ansi(comctl32);
      }
      PressKeys(dialog, {VK_RETURN});
    }
  }
  const ExitSeen seen = WaitWatchingWindows(process, ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  const DWORD expectedCode[] = {0, 2, 1};
  EXPECT_EQ(seen.ExitCode, expectedCode[static_cast<int>(c.path)]);
  EXPECT_EQ(MarkersIn(folder), std::vector<std::string>());
  EXPECT_EQ(MarkersIn(scratch_.Path()), std::vector<std::string>());
  EXPECT_EQ(EnvironmentStarted(), c.path == Path::Launch);
  if (c.path == Path::Launch) {
    EXPECT_FALSE(seen.WindowShown);
    EXPECT_EQ(ReadRecord(record_, 2000)["command-line"],
              ExpectedLine(StandInCommand(), folder));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLibraryTest,
                         testing::ValuesIn(PlantedCases), CaseName());

// A planted copy that the search reaches leaves its marker: without the
// overrides, Wine would load its own copy instead, and the cases above
// would pass whatever the launcher did.
TEST_F(DllSearchTest, PlantedCopyLeavesAMarkerWhereTheSearchReachesIt) {
  if (PlainWineRun() && WineSearchesBesideTheProgram().count("uxtheme") == 0)
    GTEST_SKIP() << NoOverridesReason;
  const std::wstring folder = scratch_.Path() + L"\\Elsewhere";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring standIn = folder + L"\\stand_in_environment.exe";
  ASSERT_TRUE(
      CopyFileW((ProductFolder() + L"\\stand_in_environment.exe").c_str(),
                standIn.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((ProductFolder() + L"\\" + PlantedLibrary).c_str(),
                        (folder + L"\\uxtheme.dll").c_str(), FALSE));
  DoNotWait();
  SetEnvironmentVariableW(L"STANDIN_LOAD_LIBRARY", L"uxtheme.dll");

  const ExitSeen seen = WaitWatchingWindows(Launch(standIn), ExitTimeoutMs);

  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(Lower(Wide(ReadRecord(record_, 2000)["library-loaded"])),
            Lower(folder + L"\\uxtheme.dll"));
  EXPECT_EQ(MarkersIn(folder), std::vector<std::string>{"uxtheme.dll.loaded"});
}

struct BuildCase {
  const char* name;
  const wchar_t* launcher;
};

const BuildCase BuildCases[] = {
    {"Default", L"start.exe"},
    {"Fallback", FallbackLauncher},
};

void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

class EnvironmentSearchTest : public LauncherTest,
                              public testing::WithParamInterface<BuildCase> {};

// The environment finds a DLL in its current directory, which the default
// search holds and the launcher's own fallback search leaves out.
TEST_P(EnvironmentSearchTest, EnvironmentStartsWithTheDefaultSearch) {
  const std::wstring probe = scratch_.Path() + L"\\search_probe.dll";
  ASSERT_TRUE(CopyFileW((ProductFolder() + L"\\" + PlantedLibrary).c_str(),
                        probe.c_str(), FALSE));
  ASSERT_TRUE(WriteCommand(StandInCommand()));
  DoNotWait();
  SetEnvironmentVariableW(L"STANDIN_LOAD_LIBRARY", L"search_probe.dll");
  const std::wstring launcher = LayOutCourse(scratch_.Path() + L"\\Course",
                                             L"start.exe", GetParam().launcher);

  const ExitSeen seen = WaitWatchingWindows(Launch(launcher), ExitTimeoutMs);
  EXPECT_TRUE(seen.Exited);
  EXPECT_EQ(seen.ExitCode, KeptExitCodeEnvironmentEnded);

  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(Lower(Wide(record["library-loaded"])), Lower(probe));
  EXPECT_EQ(record["dll-directory"], "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentSearchTest,
                         testing::ValuesIn(BuildCases), CaseName());

}  // namespace
