#include <windows.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/module_path_win.h"
#include "tests/kept_contract.h"
#include "tests/support/growing_text_support.h"
#include "tests/wine/launcher_test_support.h"

namespace {

// Folders may be longer than MAX_PATH.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const UniqueFind search(
      FindFirstFileW(Extended(folder + L"\\*").c_str(), &found));
  if (search) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(Extended(path).c_str());
    } while (FindNextFileW(search.get(), &found));
  }
  RemoveDirectoryW(Extended(folder).c_str());
}

void CreateFolders(const std::wstring& folder) {
  for (std::wstring::size_type at = folder.find(L'\\', 3);
       at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(Extended(folder.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(Extended(folder).c_str(), nullptr);
}

struct WindowSearch {
  DWORD ProcessId;
  bool DialogsOnly;
  HWND Found = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->ProcessId || !IsWindowVisible(window)) return TRUE;
  wchar_t windowClass[64] = L"";
  GetClassNameW(window, windowClass, 64);
  if (search->DialogsOnly && std::wstring(windowClass) != L"#32770")
    return TRUE;
  search->Found = window;
  return FALSE;
}

HWND FindWindowOf(DWORD processId, bool dialogsOnly) {
  WindowSearch search{processId, dialogsOnly};
  EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
  auto* controls = reinterpret_cast<std::vector<ControlSeen>*>(context);
  wchar_t windowClass[64] = L"";
  GetClassNameW(child, windowClass, 64);
  controls->push_back(
      {windowClass, WindowText(child), GetWindowLongW(child, GWL_STYLE)});
  return TRUE;
}

}  // namespace

std::string Ansi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, nullptr);
  std::string ansi(length, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                      &ansi[0], length, nullptr, nullptr);
  return ansi;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(
      CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                      &wide[0], length);
  return wide;
}

std::wstring ProductFolder() {
  wchar_t given[MAX_PATH] = L"";
  const DWORD length =
      GetEnvironmentVariableW(L"LAUNCHER_TEST_PROGRAMS", given, MAX_PATH);
  std::wstring folder;
  if (length > 0 && length < MAX_PATH) {
    folder = given;
  } else {
    wchar_t own[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    folder = own;
    folder.resize(folder.rfind(L'\\'));
  }
  // The Wine side may give a host path behind Z:; the long-path form below
  // needs backslashes.
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") !=
         nullptr;
}

bool PlainWineRun() {
  return RunsUnderWine() &&
         GetEnvironmentVariableA("LAUNCHER_WINE_SIDE", nullptr, 0) == 0;
}

std::string Shown(const std::map<std::string, std::string>& record) {
  if (record.empty()) return "(no record)";
  std::string shown;
  for (const auto& field : record)
    shown += "\n  " + field.first + "=" + field.second;
  return shown;
}

DWORD ProcessIdIn(const std::map<std::string, std::string>& record,
                  const std::string& field) {
  const auto found = record.find(field);
  const std::string digits = found == record.end() ? "" : found->second;
  if (digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string::npos ||
      digits.size() > 10) {
    ADD_FAILURE() << "no process id in " << field
                  << "; the record:" << Shown(record);
    return 0;
  }
  return static_cast<DWORD>(std::strtoul(digits.c_str(), nullptr, 10));
}

bool AnsiCarries(const std::wstring& text) {
  return !text.empty() && Wide(Ansi(text)) == text;
}

namespace {

[[noreturn]] void NoAnsiProgramPath(const std::wstring& path) {
  std::fprintf(stderr,
               "FATAL: the ANSI code page %u cannot spell %ls, it has no short "
               "form that it can, and no folder it spells takes a copy\n",
               GetACP(), path.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

// Copies of programs, for AnsiProgramPath; removed with the test program.
class AnsiCopies {
 public:
  ~AnsiCopies() {
    if (!folder_.empty()) RemoveTree(folder_);
  }
  std::wstring CopyOf(const std::wstring& program) {
    const auto made = made_.find(program);
    if (made != made_.end()) return made->second;
    if (folder_.empty()) {
      folder_ = AnsiTempFolder() + L"launcher-test-programs-" +
                std::to_wstring(GetCurrentProcessId());
      CreateFolders(folder_);
    }
    std::wstring copy = folder_ + program.substr(program.rfind(L'\\'));
    if (!CopyFileW(program.c_str(), copy.c_str(), FALSE)) return std::wstring();
    made_[program] = copy;
    return copy;
  }

 private:
  std::wstring folder_;
  std::map<std::wstring, std::wstring> made_;
};

}  // namespace

namespace {

// path as the disk spells it, ending in a backslash: a program started
// below it gets its own path in that form.
std::wstring LongFormOf(std::wstring path) {
  wchar_t spelled[MAX_PATH] = L"";
  const DWORD length = GetLongPathNameW(path.c_str(), spelled, MAX_PATH);
  if (length > 0 && length < MAX_PATH) path = spelled;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

// The folder LAUNCHER_TEST_SCRATCH names, made when missing; "" when it is
// not set. One it names that cannot serve ends the program, saying so.
std::wstring GivenScratchFolder() {
  wchar_t given[MAX_PATH] = L"";
  const DWORD length =
      GetEnvironmentVariableW(L"LAUNCHER_TEST_SCRATCH", given, MAX_PATH);
  if (length == 0) return L"";
  const std::wstring named = given;
  if (length < MAX_PATH && named.size() > 2 && named[1] == L':' &&
      named[2] == L'\\') {
    CreateFolders(named);
    std::wstring path = LongFormOf(named);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) && AnsiCarries(path))
      return path;
  }
  std::fprintf(stderr,
               "FATAL: LAUNCHER_TEST_SCRATCH=%ls is no folder (a full path "
               "with a drive, under %u characters) that can be made and that "
               "the ANSI code page %u spells\n",
               length < MAX_PATH ? given : L"(too long)",
               static_cast<unsigned>(MAX_PATH), GetACP());
  std::fflush(stderr);
  ExitProcess(1);
}

}  // namespace

std::wstring AnsiTempFolder() {
  static const std::wstring folder = [] {
    std::wstring path = GivenScratchFolder();
    if (!path.empty()) return path;
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    // Not its short form (TEMP on the hosted Windows images is reported as
    // C:\Users\RUNNER~1\...): a program started below it gets its own
    // path in the long form, and the launcher then shortens the whole of
    // it, so no line the tests expect would hold.
    path = LongFormOf(temp);
    if (AnsiCarries(path)) return path;
    wchar_t windows[MAX_PATH] = L"";
    GetWindowsDirectoryW(windows, MAX_PATH);
    // As the disk spells it (Wine's is "temp").
    path = LongFormOf(std::wstring(windows) + L"\\Temp\\");
    if (AnsiCarries(path)) return path;
    NoAnsiProgramPath(temp);
  }();
  return folder;
}

std::string AnsiProgramPath(const std::wstring& program) {
  if (AnsiCarries(program)) return Ansi(program);
  // A copy first: a program started by its short form still gets its own
  // path in the long form, which an ANSI program (the stand-in starting a
  // copy of itself) cannot use.
  static AnsiCopies copies;
  const std::wstring copy = copies.CopyOf(program);
  if (AnsiCarries(copy)) return Ansi(copy);
  const std::wstring shortened = ToStd(ShortPathOf(ToGrowing(program)));
  if (AnsiCarries(shortened)) return Ansi(shortened);
  NoAnsiProgramPath(program);
}

namespace {

std::wstring NewScratchPath() {
  static int made = 0;
  return AnsiTempFolder() + L"launcher-test-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++made);
}

}  // namespace

ScratchFolder::ScratchFolder() : path_(NewScratchPath()) {
  RemoveTree(path_);
  CreateFolders(path_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void WriteNotAProgram(const std::wstring& path) {
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
  const char text[] = "Not a program.\r\n";
  DWORD written = 0;
  WriteFile(file.get(), text, sizeof text - 1, &written, nullptr);
}

std::wstring LayOutCourse(const std::wstring& folder,
                          const std::wstring& launcherName,
                          const std::wstring& builtLauncher,
                          const std::string& projectText) {
  CreateFolders(folder + L"\\main");
  const UniqueFile project(CreateFileW(
      Extended(folder + L"\\" KEPT_PROJECT_FILE_NAME).c_str(), GENERIC_WRITE, 0,
      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  WriteFile(project.get(), projectText.data(),
            static_cast<DWORD>(projectText.size()), &written, nullptr);
  std::wstring launcher = folder + L"\\" + launcherName;
  CopyFileW(Extended(ProductFolder() + L"\\" + builtLauncher).c_str(),
            Extended(launcher).c_str(), FALSE);
  return launcher;
}

ProcessHandles StartProcess(const std::wstring& program,
                            const std::wstring& arguments,
                            const std::wstring& currentDirectory) {
  std::wstring line = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                      nullptr, currentDirectory.c_str(), &startup, &started)) {
    std::fprintf(stderr, "cannot start %s: error %lu (exists: %d)\n",
                 Ansi(program).c_str(), GetLastError(),
                 GetFileAttributesW(Extended(program).c_str()) !=
                     INVALID_FILE_ATTRIBUTES);
    return ProcessHandles();
  }
  return ProcessHandles(started);
}

ExitSeen WaitWatchingWindows(const ProcessHandles& process, DWORD timeoutMs) {
  ExitSeen seen;
  const DWORD id = GetProcessId(process.Process.get());
  const DWORD start = GetTickCount();
  for (;;) {
    if (FindWindowOf(id, false)) seen.WindowShown = true;
    if (WaitForSingleObject(process.Process.get(), 20) == WAIT_OBJECT_0) break;
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(process.Process.get(), 255);
      WaitForSingleObject(process.Process.get(), INFINITE);
      return seen;
    }
  }
  seen.Exited = true;
  GetExitCodeProcess(process.Process.get(), &seen.ExitCode);
  return seen;
}

std::map<std::string, std::string> ReadRecord(const std::wstring& file,
                                              DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  std::string text;
  // Complete once its last line is there.
  while (text.find("process-id=") == std::string::npos || text.back() != '\n') {
    if (GetTickCount() - start > timeoutMs) return {};
    Sleep(20);
    const UniqueFile in(CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!in) continue;
    char buffer[65536];
    DWORD got = 0;
    ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr);
    text.assign(buffer, got);
  }
  std::map<std::string, std::string> record;
  std::string::size_type at = 0;
  while (at < text.size()) {
    const std::string::size_type end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const std::string::size_type equals = line.find('=');
    record[line.substr(0, equals)] = line.substr(equals + 1);
    at = end + 1;
  }
  return record;
}

HWND WaitForDialog(DWORD processId, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (HWND dialog = FindWindowOf(processId, true)) {
      Sleep(200);  // let it finish its layout and take the focus
      // The mark of a case that shows a dialog, which run-tests.cmd
      // /nodialogs must leave out (tests/wine/check-dialog-cases).
      std::printf("%s process %lu\n", DialogShownMark, processId);
      std::fflush(stdout);
      return dialog;
    }
    Sleep(20);
  }
  return nullptr;
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT crosses process boundaries; GetWindowText does not for
  // controls.
  wchar_t text[4096] = L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &length);
  return std::wstring(text, length);
}

std::vector<ControlSeen> ChildControls(HWND dialog) {
  std::vector<ControlSeen> controls;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

ErrorBoxSeen ReadErrorBox(HWND box) {
  ErrorBoxSeen seen;
  for (const ControlSeen& control : ChildControls(box)) {
    if (control.WindowClass != L"Static") continue;
    if ((control.Style & SS_TYPEMASK) == SS_ICON)
      seen.IconShown = true;
    else if (!control.Text.empty())
      seen.Text = control.Text;
  }
  return seen;
}

std::wstring ReportAddress(const std::wstring& text, const std::wstring& before,
                           const std::wstring& after) {
  constexpr std::size_t Digits = 8;
  if (text.size() != before.size() + Digits + after.size() ||
      text.compare(0, before.size(), before) != 0 ||
      text.compare(before.size() + Digits, after.size(), after) != 0)
    return std::wstring();
  std::wstring address = text.substr(before.size(), Digits);
  if (address.find_first_not_of(L"0123456789ABCDEF") != std::wstring::npos)
    return std::wstring();
  return address;
}

void PressKeys(HWND target, const std::vector<WORD>& keys) {
  // A console that holds the foreground (reported of hosted Windows) would
  // take the keys: joined to its input, this thread may hand it on.
  const DWORD own = GetCurrentThreadId();
  const DWORD holder = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const bool joined =
      holder != 0 && holder != own && AttachThreadInput(own, holder, TRUE);
  SetForegroundWindow(target);
  if (joined) AttachThreadInput(own, holder, FALSE);
  Sleep(100);
  if (GetForegroundWindow() != target)
    std::printf(
        "[   NOTE   ] the dialog is not in the foreground; the keys "
        "may go astray\n");
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::wstring ClipboardText(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (OpenClipboard(nullptr)) {
      std::wstring text;
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
          text = chars;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
      if (!text.empty()) return text;
    }
    Sleep(50);
  }
  return std::wstring();
}

void ClearClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

std::set<std::wstring> LoadedModules(DWORD processId) {
  std::set<std::wstring> modules;
  for (const auto& module : LoadedModulePaths(processId))
    modules.insert(module.first);
  return modules;
}

std::map<std::wstring, std::wstring> LoadedModulePaths(DWORD processId) {
  std::map<std::wstring, std::wstring> modules;
  // A snapshot can fail while the process's loader changes its list.
  for (int tries = 0; tries < 20 && modules.empty(); ++tries) {
    const UniqueFile snapshot(
        CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!snapshot) {
      Sleep(50);
      continue;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot.get(), &entry); more;
         more = Module32NextW(snapshot.get(), &entry)) {
      std::wstring name = entry.szModule;
      CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
      modules[name] = entry.szExePath;
    }
  }
  return modules;
}

std::string RegistrySnapshot(HKEY root, const std::wstring& path, int levels) {
  HKEY opened = nullptr;
  // A link (Wow6432Node) is listed, not followed: some lead back up.
  if (RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ,
                    &opened) != ERROR_SUCCESS)
    return Ansi(path) + " (unreadable)\n";
  const UniqueHkey key(opened);
  std::string snapshot = "[" + Ansi(path) + "]\n";
  // Counted first: Wine's Perflib keys go on reporting values past the last.
  DWORD subkeyCount = 0;
  DWORD valueCount = 0;
  if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeyCount,
                       nullptr, nullptr, &valueCount, nullptr, nullptr, nullptr,
                       nullptr) != ERROR_SUCCESS)
    return snapshot + " (no key information)\n";
  std::vector<wchar_t> name(16384);
  std::vector<BYTE> data(65536);
  for (DWORD index = 0; index < valueCount; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG result =
        RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr,
                      &type, data.data(), &dataSize);
    if (result != ERROR_SUCCESS) continue;
    char line[64];
    std::snprintf(line, sizeof line, " type %lu size %lu: ", type, dataSize);
    snapshot += Ansi(std::wstring(name.data(), nameLength)) + line +
                std::string(reinterpret_cast<char*>(data.data()), dataSize) +
                "\n";
  }
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0; index < subkeyCount; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(key.get(), index, name.data(), &nameLength, nullptr,
                      nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.emplace_back(name.data(), nameLength);
  }
  std::sort(subkeys.begin(), subkeys.end());
  for (const std::wstring& subkey : subkeys) {
    std::wstring subkeyPath = path;
    if (!subkeyPath.empty()) subkeyPath += L'\\';
    subkeyPath += subkey;
    snapshot += levels > 0 ? RegistrySnapshot(root, subkeyPath, levels - 1)
                           : "[" + Ansi(subkeyPath) + "]\n";
  }
  return snapshot;
}

namespace {

// Saving a key asks for the backup privilege, which the token holds but
// has not enabled.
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

// Wine's text of a saved key, each value on one line after the name of its
// key, so that a value is told apart from the same one under another key.
// A key's time of change is left out: as for the walk, names and values
// are what is compared.
std::string SavedKeyLines(const std::string& saved, const std::string& root) {
  std::string snapshot;
  std::string key = "[" + root + "]";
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
      key = "[" + root;
      if (!root.empty() && !name.empty()) key += "\\\\";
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
  // Beside the test program, outside every folder a snapshot lists, in a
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

std::string FolderSnapshot(const std::wstring& folder, int levels) {
  std::string snapshot;
  WIN32_FIND_DATAW found;
  const UniqueFind search(
      FindFirstFileW(Extended(folder + L"\\*").c_str(), &found));
  if (!search) return snapshot;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    char line[96];
    std::snprintf(line, sizeof line, " %lu %lu %lu\n", found.nFileSizeLow,
                  found.ftLastWriteTime.dwLowDateTime,
                  found.ftLastWriteTime.dwHighDateTime);
    snapshot += Ansi(folder + L"\\" + name) + line;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && levels > 0)
      snapshot += FolderSnapshot(folder + L"\\" + name, levels - 1);
  } while (FindNextFileW(search.get(), &found));
  return snapshot;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type at = 0;
  while (at < text.size()) {
    std::string::size_type end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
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

// Each run asks for the ANSI code page it exists to test
// (LAUNCHER_TEST_ANSI_CODE_PAGE, set by the Wine side of the runner): a
// wrong locale fails here rather than skipping what only it shows.
TEST(CodePage, IsTheOneThisRunTests) {
  char wanted[16] = "";
  const DWORD length =
      GetEnvironmentVariableA("LAUNCHER_TEST_ANSI_CODE_PAGE", wanted, 16);
  if (length == 0 || length >= 16) {
    std::printf(
        "[   NOTE   ] no code page asked for: the cases run in this "
        "machine's own, %u; those of other code pages say so as they skip\n",
        GetACP());
    return;
  }
  EXPECT_EQ(GetACP(), std::strtoul(wanted, nullptr, 10))
      << "the locale of this run is not the one it exists to test";
}
