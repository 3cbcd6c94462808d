// A test build of the platform library defines
// LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES, so that its start.exe takes the
// path of systems without SetDefaultDllDirectories.
#include <windows.h>

#include <cstddef>

#include "lean_runtime/lean_program.h"
#include "lean_runtime/program_hooks.h"
#include "platform/dialog_libraries.h"
#include "platform/dll_search.h"
#include "platform/handles_win.h"
#include "platform/kernel32_function_win.h"

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, for SetDefaultDllDirectories.
constexpr DWORD SearchSystemFolder = 0x00000800;

// Set when SetDefaultDllDirectories could not limit the search, so that
// SetDllDirectory("") narrowed it instead: the processes this one starts
// would inherit that.
ZEROED_AT_LOAD bool searchNarrowedByDllDirectory;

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

// The room for a name of DialogLibraries in the path built, its NUL
// included; every name fits in it.
constexpr std::size_t LibraryNameRoom = 16;
constexpr bool EveryLibraryNameFits() {
  for (const char* name : DialogLibraries) {
    std::size_t length = 0;
    while (name[length]) ++length;
    if (length >= LibraryNameRoom) return false;
  }
  return true;
}
static_assert(EveryLibraryNameFits(), "a name longer than the room for it");

void LoadDialogLibrariesFromSystem() {
  // Even where the search is limited: Wine resolves the delayed imports of
  // its own DLLs (uxtheme's of msimg32) from the program's folder first.
  ZEROED_AT_LOAD static bool loaded;
  if (loaded) return;
  loaded = true;
  // Nothing from the heap: the error box may be what comes first, after
  // memory ran out. The system folder lies within MAX_PATH.
  wchar_t path[MAX_PATH + 1 + LibraryNameRoom];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  path[length] = L'\\';
  wchar_t* const name = path + length + 1;
  for (const char* libraryName : DialogLibraries) {
    std::size_t at = 0;
    do name[at] = libraryName[at];
    while (libraryName[at++]);
    // Released, never freed: the loader then finds each by its name,
    // already in memory, for the process's whole life. The altered search
    // path has what they import found beside them first.
    UniqueHmodule library(
        LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    static_cast<void>(library.release());
  }
}

}  // namespace

// The delay loader calls this before it loads each windowing library, that
// is before the first call into one.
void BeforeDelayLoad() { LoadDialogLibrariesFromSystem(); }

void ProtectDllSearch() {
  const auto setDefaultDllDirectories = LookUpSetDefaultDllDirectories();
  if (setDefaultDllDirectories && setDefaultDllDirectories(SearchSystemFolder))
    return;
  searchNarrowedByDllDirectory = true;
  SetDllDirectoryIfPresent(L"");
}

// Windows hands a DLL directory set by SetDllDirectory on to the processes
// it starts; SetDefaultDllDirectories holds for this process only.
DefaultDllSearchForChildren::DefaultDllSearchForChildren() {
  if (searchNarrowedByDllDirectory) SetDllDirectoryIfPresent(nullptr);
}

DefaultDllSearchForChildren::~DefaultDllSearchForChildren() {
  if (searchNarrowedByDllDirectory) SetDllDirectoryIfPresent(L"");
}
