// What a program could change on this machine, listed before and after it
// runs: keys and folders walked breadth first, or the registry as Wine
// saves it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/module_path_win.h"
#include "tests/support/growing_text_support.h"
#include "tests/wine/launcher_test_support.h"

namespace {

// On Windows, where a walk of all of HKLM\SOFTWARE takes minutes, each
// listing before a run stops here; the one after lists the same places.
constexpr DWORD UserKeysBoundMs = 4000;
constexpr DWORD MachineKeysBoundMs = 6000;
constexpr DWORD FoldersBoundMs = 3000;
// What was made since the first listing is walked too, so that what it
// holds shows.
constexpr DWORD MadeSinceBoundMs = 3000;
constexpr DWORD BriefBoundMs = 500;
constexpr DWORD NoBound = INFINITE;

// Folders may be longer than MAX_PATH.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

// cppcheck-suppress constParameter
std::string KeyName(HKEY root, const std::wstring& path) {
  const std::string rootName = root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
  return path.empty() ? rootName : rootName + "\\" + Ansi(path);
}

std::string Hex(const BYTE* data, DWORD size) {
  static const char Digits[] = "0123456789abcdef";
  std::string hex;
  for (DWORD at = 0; at < size; ++at) {
    hex += Digits[data[at] >> 4];
    hex += Digits[data[at] & 15];
  }
  return hex;
}

// Returns one key as lines: its name, each value after the key's name
// (type and bytes in hex), and each subkey's name; adds the subkeys'
// paths to below, when given.
std::string KeyLines(HKEY root, const std::wstring& path,
                     std::vector<std::wstring>* below) {
  const std::string name = "[" + KeyName(root, path) + "]";
  HKEY opened = nullptr;
  // A link (Wow6432Node) is listed, not followed: some lead back up.
  const LONG open = RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK,
                                  KEY_READ, &opened);
  if (open != ERROR_SUCCESS)
    return name + " unreadable: " + std::to_string(open) + "\n";
  const UniqueHkey key(opened);
  // Counted first: Wine's Perflib keys go on reporting values past the last.
  DWORD subkeyCount = 0;
  DWORD longestSubkey = 0;
  DWORD valueCount = 0;
  DWORD longestValueName = 0;
  DWORD largestData = 0;
  if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeyCount,
                       &longestSubkey, nullptr, &valueCount, &longestValueName,
                       &largestData, nullptr, nullptr) != ERROR_SUCCESS)
    return name + " no key information\n";
  std::string lines = name + "\n";
  std::vector<wchar_t> valueName(longestValueName + 1);
  std::vector<BYTE> data(largestData + 1);
  for (DWORD index = 0; index < valueCount; ++index) {
    DWORD nameLength = static_cast<DWORD>(valueName.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key.get(), index, valueName.data(), &nameLength, nullptr,
                      &type, data.data(), &dataSize) != ERROR_SUCCESS)
      continue;
    lines += name + " \"" + Ansi(std::wstring(valueName.data(), nameLength)) +
             "\" type " + std::to_string(type) + ": " +
             Hex(data.data(), dataSize) + "\n";
  }
  std::vector<std::wstring> subkeys;
  std::vector<wchar_t> subkeyName(longestSubkey + 1);
  for (DWORD index = 0; index < subkeyCount; ++index) {
    DWORD nameLength = static_cast<DWORD>(subkeyName.size());
    if (RegEnumKeyExW(key.get(), index, subkeyName.data(), &nameLength, nullptr,
                      nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.emplace_back(subkeyName.data(), nameLength);
  }
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::wstring& subkey : subkeys) {
    std::wstring subkeyPath = path;
    if (!path.empty()) subkeyPath += L'\\';
    subkeyPath += subkey;
    lines += '[';
    lines += KeyName(root, subkeyPath);
    lines += "]\n";
    if (below) below->push_back(subkeyPath);
  }
  return lines;
}

bool SameText(const std::wstring& one, const std::wstring& other) {
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, one.data(),
                        static_cast<int>(one.size()), other.data(),
                        static_cast<int>(other.size())) == CSTR_EQUAL;
}

// Whether path is one of leftOut or lies below one.
bool IsLeftOut(const std::wstring& path,
               const std::vector<std::wstring>& leftOut) {
  for (const std::wstring& out : leftOut) {
    if (path.size() < out.size() || !SameText(path.substr(0, out.size()), out))
      continue;
    if (path.size() == out.size() || path[out.size()] == L'\\') return true;
  }
  return false;
}

// Returns one folder as lines: the name, size and time of each file and
// folder in it but those left out; adds its folders to below, when given.
std::string FolderLines(const std::wstring& folder,
                        const std::vector<std::wstring>& leftOut,
                        std::vector<std::wstring>* below) {
  std::string lines;
  WIN32_FIND_DATAW found;
  const UniqueFind search(
      FindFirstFileW(Extended(folder + L"\\*").c_str(), &found));
  if (!search) return lines;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (IsLeftOut(path, leftOut)) continue;
    char line[96];
    std::snprintf(line, sizeof line, " %lu %lu %lu\n", found.nFileSizeLow,
                  found.ftLastWriteTime.dwLowDateTime,
                  found.ftLastWriteTime.dwHighDateTime);
    lines += Ansi(path) + line;
    // A link to elsewhere (Wine's to the host's home) is listed, not
    // entered.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && below)
      below->push_back(path);
  } while (FindNextFileW(search.get(), &found));
  return lines;
}

std::string PlaceLines(const SnapshotPlace& place,
                       const std::vector<std::wstring>& leftOut,
                       std::vector<std::wstring>* below) {
  return place.Root ? KeyLines(place.Root, place.Path, below)
                    : FolderLines(place.Path, leftOut, below);
}

// Lists the places breadth first, the top of every one before anything
// deeper, until boundMs has passed; adds what it listed to listed, in order,
// and each key or folder it found in them to found; returns how many places
// it had still to list.
std::size_t ListBreadthFirst(const std::vector<SnapshotPlace>& places,
                             DWORD boundMs,
                             const std::vector<std::wstring>& leftOut,
                             std::vector<SnapshotPlace>* listed,
                             std::set<SnapshotPlaceName>* found,
                             std::string* lines) {
  std::deque<SnapshotPlace> waiting(places.begin(), places.end());
  const DWORD start = GetTickCount();
  while (!waiting.empty() &&
         (boundMs == NoBound || GetTickCount() - start < boundMs)) {
    const SnapshotPlace place = waiting.front();
    waiting.pop_front();
    std::vector<std::wstring> below;
    *lines += PlaceLines(place, leftOut, &below);
    listed->push_back(place);
    for (const std::wstring& path : below) {
      found->insert({place.Root, path});
      if (place.LevelsBelow > 0)
        waiting.push_back({place.Root, path, place.LevelsBelow - 1});
    }
  }
  return waiting.size();
}

std::wstring VariableFolder(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(name, folder, MAX_PATH);
  std::wstring path = length > 0 && length < MAX_PATH ? folder : L"";
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// The files the run's output goes to, when they are files: the runner's
// log, which it writes while a test runs. Vista and later name them
// (GetFinalPathNameByHandleW, looked up: XP lacks it).
std::vector<std::wstring> OutputFiles() {
  using FinalPathName = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  const auto finalPathName =
      reinterpret_cast<FinalPathName>(reinterpret_cast<void*>(GetProcAddress(
          GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  std::vector<std::wstring> files;
  if (!finalPathName) return files;
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE output = GetStdHandle(which);
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        GetFileType(output) != FILE_TYPE_DISK)
      continue;
    wchar_t name[1024] = L"";
    const DWORD length = finalPathName(output, name, 1024, 0);
    if (length == 0 || length >= 1024) continue;
    std::wstring path(name, length);
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
      path = L"\\" + path.substr(7);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
      path = path.substr(4);
    files.push_back(path);
  }
  return files;
}

std::string Listed(const std::vector<std::wstring>& paths) {
  std::string text;
  for (const std::wstring& path : paths)
    text += (text.empty() ? "" : ", ") + Ansi(path);
  return text;
}

}  // namespace

MachineChanges::MachineChanges(SnapshotListing listing)
    : saved_(listing == SnapshotListing::AsThisSystemAllows &&
             RunsUnderWine()) {
  const std::wstring own = ToStd(OwnProgramPath());
  leftOutPaths_.push_back(own.substr(0, own.rfind(L'\\')));
  if (!SameText(ProductFolder(), leftOutPaths_.front()))
    leftOutPaths_.push_back(ProductFolder());
  leftOut_ = "the folder of the test programs (" + Listed(leftOutPaths_) +
             "): the runner writes there as the tests run\n";
  const std::vector<std::wstring> outputs = OutputFiles();
  if (!outputs.empty())
    leftOut_ += "the file the run's output goes to (" + Listed(outputs) +
                "): the runner's log\n";
  leftOutPaths_.insert(leftOutPaths_.end(), outputs.begin(), outputs.end());

  std::wstring scratch = AnsiTempFolder();
  scratch.pop_back();
  const std::wstring temp = VariableFolder(L"TEMP");
  const std::wstring profile = VariableFolder(L"USERPROFILE");
  std::vector<SnapshotPlace> folders;
  if (saved_) {
    // All of drive C: but what Wine links to the host's home, below the
    // profile: walked, the registry takes seconds, saved it takes one call.
    folders = {{nullptr, L"C:", 0},
               {nullptr, profile, 0},
               {nullptr, L"C:\\windows", EveryLevel},
               {nullptr, L"C:\\ProgramData", EveryLevel},
               {nullptr, L"C:\\Program Files", EveryLevel},
               {nullptr, L"C:\\users\\Public", EveryLevel},
               {nullptr, profile + L"\\AppData\\Local", EveryLevel},
               {nullptr, profile + L"\\AppData\\Roaming", 0},
               {nullptr, temp, EveryLevel}};
    if (!SameText(scratch, temp))
      folders.push_back({nullptr, scratch, EveryLevel});
    ListBreadthFirst(folders, NoBound, leftOutPaths_, &listed_, &found_,
                     &before_);
    before_ += SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"Software") +
               SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"System") +
               SavedRegistrySnapshot(HKEY_CURRENT_USER, L"");
    leftOut_ +=
        "below the profile, the folders Wine links to the host's home "
        "(Desktop, Documents, ...): only the profile's and AppData\\Roaming's "
        "top levels are listed\n";
    return;
  }
  // What start.exe, run by this user, could write: the user's hive, the
  // machine's software (the 32-bit view on 64-bit Windows, the one a
  // 32-bit program reaches), the course's folder, the temporary and the
  // application data folders, and the tops of drive C: and the profile.
  // The user's hive first, with a bound of its own: it is the smaller,
  // and HKLM\SOFTWARE\Classes alone could take any bound.
  const bool brief = listing == SnapshotListing::WalkedBriefly;
  const DWORD userKeysBound = brief ? BriefBoundMs : UserKeysBoundMs;
  const DWORD machineKeysBound = brief ? BriefBoundMs : MachineKeysBoundMs;
  const DWORD foldersBound = brief ? BriefBoundMs : FoldersBoundMs;
  std::size_t keysLeft =
      ListBreadthFirst({{HKEY_CURRENT_USER, L"", EveryLevel}}, userKeysBound,
                       leftOutPaths_, &listed_, &found_, &before_);
  keysLeft += ListBreadthFirst({{HKEY_LOCAL_MACHINE, L"SOFTWARE", EveryLevel}},
                               machineKeysBound, leftOutPaths_, &listed_,
                               &found_, &before_);
  folders = {{nullptr, scratch, EveryLevel},
             {nullptr, temp, EveryLevel},
             {nullptr, VariableFolder(L"APPDATA"), EveryLevel},
             {nullptr, VariableFolder(L"LOCALAPPDATA"), EveryLevel},
             {nullptr, L"C:", 0},
             {nullptr, profile, 0}};
  const std::size_t foldersLeft = ListBreadthFirst(
      folders, foldersBound, leftOutPaths_, &listed_, &found_, &before_);
  leftOut_ +=
      "HKLM\\SYSTEM and the machine's other keys, C:\\Windows and C:\\Program "
      "Files below their top: the system writes there all along, and a "
      "walk of them takes minutes (the run under Wine compares them)\n";
  if (keysLeft > 0 || foldersLeft > 0)
    leftOut_ +=
        "past the time bounds (" + std::to_string(userKeysBound) +
        " ms for HKCU, " + std::to_string(machineKeysBound) +
        " ms for HKLM\\SOFTWARE, " + std::to_string(foldersBound) +
        " ms for folders), the deepest levels: " + std::to_string(keysLeft) +
        " keys and " + std::to_string(foldersLeft) +
        " folders, and all below them (breadth first: every top "
        "level is listed)\n";
}

std::string MachineChanges::ListAgain() const {
  std::string lines;
  std::vector<SnapshotPlace> madeSince;
  for (const SnapshotPlace& place : listed_) {
    std::vector<std::wstring> below;
    lines += PlaceLines(place, leftOutPaths_, &below);
    for (const std::wstring& path : below)
      if (found_.count({place.Root, path}) == 0)
        madeSince.push_back({place.Root, path, EveryLevel});
  }
  std::vector<SnapshotPlace> listed;
  std::set<SnapshotPlaceName> found;
  ListBreadthFirst(madeSince, MadeSinceBoundMs, leftOutPaths_, &listed, &found,
                   &lines);
  if (saved_)
    lines += SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"Software") +
             SavedRegistrySnapshot(HKEY_LOCAL_MACHINE, L"System") +
             SavedRegistrySnapshot(HKEY_CURRENT_USER, L"");
  return lines;
}

std::string MachineChanges::Since() const {
  return Differences(before_, ListAgain());
}

namespace {

std::set<std::string> Lines(const std::string& text) {
  const std::vector<std::string> lines = Split(text, '\n');
  return std::set<std::string>(lines.begin(), lines.end());
}

}  // namespace

std::string Differences(const std::string& before, const std::string& after) {
  const std::set<std::string> old = Lines(before);
  const std::set<std::string> now = Lines(after);
  std::string differences;
  for (const std::string& line : old)
    if (now.count(line) == 0) differences += "- " + line + "\n";
  for (const std::string& line : now)
    if (old.count(line) == 0) differences += "+ " + line + "\n";
  return differences;
}
