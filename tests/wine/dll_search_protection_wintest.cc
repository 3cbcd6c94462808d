// ProtectDllSearch and DefaultDllSearchForChildren on their own, in this
// process: a DLL under a name no system folder holds, once beside this
// program and once in its current directory, loaded by name. Built twice:
// with the platform library of start.exe, and with the one that takes the
// path of systems without SetDefaultDllDirectories
// (LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dll_search.h"
#include "platform/kernel32_function_win.h"
#include "tests/wine/launcher_test_support.h"

namespace {

#if defined(LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES)
// SetDllDirectory("") drops the current directory, not the program's own.
constexpr bool ProgramFolderSearched = true;
constexpr wchar_t Build[] = L"fallback";
#else
constexpr bool ProgramFolderSearched = false;
constexpr wchar_t Build[] = L"default";
#endif

std::wstring OwnFolder() {
  wchar_t own[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring folder = own;
  return folder.substr(0, folder.rfind(L'\\'));
}

// Whether a DLL of that name loads by name now; it is unloaded again.
bool Loads(const std::wstring& name) {
  HMODULE library = LoadLibraryW(name.c_str());
  if (!library) return false;
  FreeLibrary(library);
  return true;
}

// What GetDllDirectoryW gives; "(unset or empty)" is both, which it cannot
// tell apart: the loads tell them.
std::wstring DllDirectory() {
  using GetDllDirectoryFunction = DWORD(WINAPI*)(DWORD, LPWSTR);
  const auto getDllDirectory =
      Kernel32Function<GetDllDirectoryFunction>("GetDllDirectoryW");
  if (!getDllDirectory) return L"(no GetDllDirectoryW)";
  wchar_t directory[MAX_PATH] = L"";
  const DWORD length = getDllDirectory(MAX_PATH, directory);
  return length ? std::wstring(directory, length) : L"(unset or empty)";
}

// A copy of the planted DLL under a name of this process's own; removed
// again.
class Probe {
 public:
  // Both builds may run at once beside each other, with the same process
  // id under two Wine servers.
  Probe(const std::wstring& folder, const wchar_t* kind)
      : name_(std::wstring(L"search_probe_") + kind + L"_" + Build + L"_" +
              std::to_wstring(GetCurrentProcessId()) + L".dll"),
        path_(folder + L"\\" + name_) {
    copied_ = CopyFileW((ProductFolder() + L"\\planted_library.dll").c_str(),
                        path_.c_str(), FALSE) != FALSE;
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  ~Probe() { DeleteFileW(path_.c_str()); }
  bool Copied() const { return copied_; }
  const std::wstring& Name() const { return name_; }

 private:
  std::wstring name_;
  std::wstring path_;
  bool copied_ = false;
};

using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// What the platform layer asked kernel32 for, in order.
std::vector<std::string> calls;
SetDllDirectoryFunction realSetDllDirectory = nullptr;
SetDefaultDllDirectoriesFunction realSetDefaultDllDirectories = nullptr;

BOOL WINAPI RecordSetDllDirectory(LPCWSTR directory) {
  calls.push_back(directory ? "SetDllDirectoryW(\"" + Ansi(directory) + "\")"
                            : "SetDllDirectoryW(NULL)");
  return realSetDllDirectory(directory);
}

BOOL WINAPI RecordSetDefaultDllDirectories(DWORD flags) {
  char call[64];
  std::snprintf(call, sizeof call, "SetDefaultDllDirectories(0x%08lX)",
                static_cast<unsigned long>(flags));
  calls.emplace_back(call);
  return realSetDefaultDllDirectories(flags);
}

// Points kernel32's export of name at recorder, so that GetProcAddress,
// which the platform layer looks the functions up with, hands out the
// recorder; the real function stays reachable through *real.
template <typename Function>
bool RecordExport(const char* name, Function recorder, Function* real) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(L"kernel32.dll"));
  *real = Kernel32Function<Function>(name);
  if (!*real) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
      base + nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT]
                 .VirtualAddress);
  const auto* names =
      reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  const auto* ordinals =
      reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  auto* functions =
      reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
  for (DWORD index = 0; index < exports->NumberOfNames; ++index) {
    if (std::strcmp(reinterpret_cast<const char*>(base + names[index]), name) !=
        0)
      continue;
    DWORD* entry = &functions[ordinals[index]];
    DWORD protection = 0;
    if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection))
      return false;
    // Relative to kernel32's base, modulo 2^32 as the loader adds it.
    *entry = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(recorder) -
                                reinterpret_cast<UINT_PTR>(base));
    VirtualProtect(entry, sizeof *entry, protection, &protection);
    return true;
  }
  return false;
}

#if defined(LAUNCHER_WITHOUT_DEFAULT_DLL_DIRECTORIES)
const std::vector<std::string> ProtectionCalls = {"SetDllDirectoryW(\"\")"};
const std::vector<std::string> ChildCalls = {"SetDllDirectoryW(NULL)"};
#else
const std::vector<std::string> ProtectionCalls = {
    "SetDefaultDllDirectories(0x00000800)"};
const std::vector<std::string> ChildCalls = {};
#endif

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Whether this system drops the current directory for SetDllDirectoryW(""):
// Windows does; Wine 8 searches it still.
bool EmptyDllDirectoryDropsTheCurrentDirectory(const Probe& current) {
  realSetDllDirectory(L"");
  const bool dropped = !Loads(current.Name());
  realSetDllDirectory(nullptr);
  return dropped;
}

// One ordered test: the protection lasts for the process's life.
TEST(DllSearchProtectionTest, KeepsTheSearchFromThePlantedCopies) {
  const ScratchFolder scratch;
  SetEnvironmentVariableW(L"PLANTED_LIBRARY_MARKERS", scratch.Path().c_str());
  const Probe beside(OwnFolder(), L"beside");
  const Probe current(scratch.Path(), L"current");
  ASSERT_TRUE(beside.Copied() && current.Copied());
  ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
  ASSERT_TRUE(RecordExport("SetDllDirectoryW", &RecordSetDllDirectory,
                           &realSetDllDirectory));
  // XP and Vista lack it: only the fallback's path runs there.
  if (!RecordExport("SetDefaultDllDirectories", &RecordSetDefaultDllDirectories,
                    &realSetDefaultDllDirectories))
    std::printf("[   NOTE   ] no SetDefaultDllDirectories here\n");
  // Without protection the search reaches both: else nothing below shows.
  ASSERT_TRUE(Loads(beside.Name())) << "the program's folder is not searched";
  ASSERT_TRUE(Loads(current.Name())) << "the current directory is not searched";
  const bool currentDirectoryDroppable =
      EmptyDllDirectoryDropsTheCurrentDirectory(current);
  if (!currentDirectoryDroppable)
    std::printf(
        "[   NOTE   ] SetDllDirectoryW(\"\") keeps the current directory "
        "searched here (as Wine 8 does): the calls are checked, not what "
        "they drop\n");
  const bool currentDirectoryDropped =
      !ProgramFolderSearched || currentDirectoryDroppable;

  ProtectDllSearch();

  EXPECT_EQ(calls, ProtectionCalls);
  EXPECT_EQ(Loads(beside.Name()), ProgramFolderSearched)
      << "from the program's folder";
  EXPECT_EQ(Loads(current.Name()), !currentDirectoryDropped)
      << "from the current directory";
  {
    // What a child would start with: the default search, current directory
    // included, and no DLL directory.
    const DefaultDllSearchForChildren defaultSearch;
    EXPECT_EQ(calls, Joined(ProtectionCalls, ChildCalls));
    EXPECT_EQ(DllDirectory(), L"(unset or empty)");
    if (ProgramFolderSearched) {
      EXPECT_TRUE(Loads(current.Name()))
          << "the default search is not restored for a child";
    }
  }
  EXPECT_EQ(calls, Joined(Joined(ProtectionCalls, ChildCalls),
                          ProgramFolderSearched ? ProtectionCalls
                                                : std::vector<std::string>()));
  EXPECT_EQ(Loads(current.Name()), !currentDirectoryDropped)
      << "from the current directory, after a child was started";
  EXPECT_EQ(Loads(beside.Name()), ProgramFolderSearched)
      << "from the program's folder, after a child was started";
  SetCurrentDirectoryW(OwnFolder().c_str());
}

}  // namespace
