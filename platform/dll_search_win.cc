// A test build of the platform library defines
// LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES, so that its start.exe takes the
// path of systems without SetDefaultDllDirectories.
#include <windows.h>
#include <delayimp.h>

#include <string>

#include "platform/dialog_libraries.h"
#include "platform/dll_search.h"
#include "platform/kernel32_function_win.h"
#include "platform/win_handles.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, for SetDefaultDllDirectories.
constexpr DWORD SearchSystemFolder = 0x00000800;

// Set when the search could not be limited to the system folder.
bool searchUnlimited = false;

// Looked up at run time: XP lacks the one, SP1 added the other.
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);

// nullptr restores the default search; "" drops the current directory.
void SetDllDirectoryIfPresent(const wchar_t* directory) {
  const auto setDllDirectory =
      Kernel32Function<SetDllDirectoryFunction>("SetDllDirectoryW");
  if (setDllDirectory) setDllDirectory(directory);
}

SetDefaultDllDirectoriesFunction LookUpSetDefaultDllDirectories() {
#if defined(LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES)
  return nullptr;  // as on a system without it
#else
  return Kernel32Function<SetDefaultDllDirectoriesFunction>(
      "SetDefaultDllDirectories");
#endif
}

void LoadDialogLibrariesFromSystem() {
  // Even where the search is limited: Wine resolves the delayed imports of
  // its own DLLs (uxtheme's of msimg32) from the program's folder first.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const UINT length = GetSystemDirectoryW(nullptr, 0);
  if (length == 0) return;
  std::wstring folder(length, L'\0');
  folder.resize(GetSystemDirectoryW(&folder[0], length));
  for (const wchar_t* name : DialogLibraries) {
    // Released, never freed: the loader then finds each by its name,
    // already in memory, for the process's whole life. The altered search
    // path has what they import found beside them first.
    UniqueHmodule library(LoadLibraryExW((folder + L"\\" + name).c_str(),
                                         nullptr,
                                         LOAD_WITH_ALTERED_SEARCH_PATH));
    static_cast<void>(library.release());
  }
}

// The delay loader calls this before it resolves a delayed import, that is
// before the first call into each windowing function; nothing else is done.
FARPROC WINAPI BeforeDelayedImport(unsigned notification, PDelayLoadInfo) {
  if (notification == dliStartProcessing) LoadDialogLibrariesFromSystem();
  return nullptr;
}

}  // namespace

// The delay loader's notification hook, looked up by this name.
PfnDliHook __pfnDliNotifyHook2 = BeforeDelayedImport;

void ProtectDllSearch() {
  const auto setDefaultDllDirectories = LookUpSetDefaultDllDirectories();
  if (setDefaultDllDirectories && setDefaultDllDirectories(SearchSystemFolder))
    return;
  searchUnlimited = true;
  SetDllDirectoryIfPresent(L"");
}

// Windows hands a DLL directory set by SetDllDirectory on to the processes
// it starts; SetDefaultDllDirectories holds for this process only.
DefaultDllSearchForChildren::DefaultDllSearchForChildren() {
  if (searchUnlimited) SetDllDirectoryIfPresent(nullptr);
}

DefaultDllSearchForChildren::~DefaultDllSearchForChildren() {
  if (searchUnlimited) SetDllDirectoryIfPresent(L"");
}
