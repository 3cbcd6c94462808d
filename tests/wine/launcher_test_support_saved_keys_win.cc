// The registry as Wine saves it (RegSaveKeyW), read back as lines.
#include <windows.h>
#include <gtest/gtest.h>

#include "platform/module_path_win.h"
#include "tests/support/growing_text_support.h"
#include "tests/wine/launcher_test_support.h"

namespace {

// Saving a key asks for the backup privilege, which an administrator's
// token holds but has not enabled: "The calling process must have the
// SE_BACKUP_NAME privilege enabled" (Microsoft's "RegSaveKeyW function";
// enabled as in "Enabling and Disabling Privileges in C++", where
// AdjustTokenPrivileges succeeds with ERROR_NOT_ALL_ASSIGNED for a
// privilege the token lacks).
bool BackupEnabled() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &opened))
    return false;
  const UniqueHandle token(opened);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  return LookupPrivilegeValueW(nullptr, L"SeBackupPrivilege",
                               &privileges.Privileges[0].Luid) &&
         AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr,
                               nullptr) &&
         GetLastError() == ERROR_SUCCESS;
}

std::string WholeFile(const std::wstring& path) {
  const UniqueFile in(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  std::string text;
  if (!in) return text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  return text;
}

}  // namespace

std::string SavedRegistrySnapshot(HKEY root, const std::wstring& path) {
  static const bool backup = BackupEnabled();
  const std::string rootName = root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
  const std::string label =
      path.empty() ? rootName : rootName + "\\\\" + Ansi(path);
  HKEY opened = nullptr;
  const LONG open = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &opened);
  if (open != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << label << " to save it: " << open;
    return std::string();
  }
  const UniqueHkey key(opened);
  // Beside the test program, in the folder MachineChanges leaves out, in a
  // folder of its own: test programs in other prefixes share the folder
  // and their process ids.
  std::wstring folder = ToStd(OwnProgramPath());
  folder.resize(folder.rfind(L'\\'));
  folder += L"\\saved-keys-";
  for (DWORD number = GetCurrentProcessId();; ++number) {
    const std::wstring made = folder + std::to_wstring(number);
    if (CreateDirectoryW(made.c_str(), nullptr) ||
        GetLastError() != ERROR_ALREADY_EXISTS) {
      folder = made;
      break;
    }
  }
  const std::wstring file = folder + L"\\saved.txt";
  const LONG saved = RegSaveKeyW(key.get(), file.c_str(), nullptr);
  const std::string text = WholeFile(file);
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
  if (saved != ERROR_SUCCESS || text.empty()) {
    ADD_FAILURE() << "cannot save " << label << " to " << Ansi(file) << ": "
                  << saved << (text.empty() ? ", nothing in it" : "")
                  << (backup ? "" : " (the backup privilege is not enabled)");
    return std::string();
  }
  return SavedKeyLines(text, label);
}

std::string SavedKeyLines(const std::string& saved, const std::string& label) {
  std::string snapshot;
  std::string key = "[" + label + "]";
  std::string line;
  for (const std::string& part : Split(saved, '\n')) {
    const std::string::size_type start =
        line.empty() ? 0 : part.find_first_not_of(' ');
    if (start != std::string::npos) line += part.substr(start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A long value goes on in the next line.
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      continue;
    }
    if (line.compare(0, 6, "#time=") == 0) {
      line.clear();
      continue;
    }
    if (!line.empty() && line[0] == '[') {
      const std::string name = line.substr(1, line.rfind(']') - 1);
      key = "[" + label;
      if (!label.empty() && !name.empty()) key += "\\\\";
      key += name;
      key += ']';
      snapshot += key;
      snapshot += '\n';
    } else if (!line.empty()) {
      snapshot += key;
      snapshot += ' ';
      snapshot += line;
      snapshot += '\n';
    }
    line.clear();
  }
  return snapshot;
}
