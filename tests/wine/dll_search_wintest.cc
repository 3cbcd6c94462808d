// What start.exe loads from where when DLLs named like the system's lie
// beside it and in its current directory, as in a course copied from a
// download folder; and the DLL search its environment starts with. Each case
// runs against start.exe and against its build that takes the path of
// systems without SetDefaultDllDirectories.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/wine/launcher_fixture.h"

namespace {

constexpr wchar_t PlantedLibrary[] = L"planted_library.dll";
constexpr wchar_t MarkerPattern[] = L"*.loaded";
constexpr wchar_t FallbackLauncher[] = L"start_fallback_search.exe";

// What the notice and the error box load, or Wine loads for them, by name.
// The direct imports are left out: they load before the program runs, and
// every Windows has them among its KnownDLLs.
constexpr const wchar_t* PlantedNames[] = {
    L"version.dll", L"uxtheme.dll", L"imm32.dll",    L"msimg32.dll",
    L"dwmapi.dll",  L"msctf.dll",   L"comctl32.dll", L"user32.dll",
    L"gdi32.dll",   L"win32u.dll",  L"rpcrt4.dll",   L"combase.dll",
    L"ole32.dll",   L"oleaut32.dll"};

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
  for (const wchar_t* name : PlantedNames)
    ASSERT_TRUE(CopyFileW((ProductFolder() + L"\\" + PlantedLibrary).c_str(),
                          (folder + L"\\" + name).c_str(), FALSE))
        << Ansi(name);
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
  EXPECT_EQ(seen.ExitCode, 0u);

  auto record = ReadRecord(record_, 2000);
  EXPECT_EQ(Lower(Wide(record["library-loaded"])), Lower(probe));
  EXPECT_EQ(record["dll-directory"], "");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentSearchTest,
                         testing::ValuesIn(BuildCases), CaseName());

}  // namespace
