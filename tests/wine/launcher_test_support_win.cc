// What the end-to-end tests share: text in the ANSI code page, scratch
// folders and courses, starting processes, and the stand-in's record.
#include <windows.h>
#include <gtest/gtest.h>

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

// Works depth first, because RemoveDirectoryW takes only an empty folder. A folder that does not
// exist is no error: the search finds nothing and the last call just fails. Failed deletions are
// not reported.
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

// Makes each missing level from the top down, as CreateDirectoryW makes only the last one. The
// search starts at 3 to pass over the drive: C:\a\b makes C:\a in the loop and C:\a\b after it.
// Levels that exist already fail without harm, and callers that need to know must look for the
// folder themselves.
void CreateFolders(const std::wstring& folder) {
  for (std::wstring::size_type at = folder.find(L'\\', 3);
       at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(Extended(folder.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(Extended(folder).c_str(), nullptr);
}

}  // namespace

// Converts in two calls, one to measure and one to write. A character the code page lacks is
// replaced without an error, so ask AnsiCarries where the exact text matters. Empty text returns
// early because the conversion call rejects a length of 0.
std::string Ansi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, nullptr);
  // The length was passed explicitly, so it counts no terminator and the string ends up exactly as
  // long as its text.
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
  // The call returns 0 for a variable that is not set and the size needed for one that does not
  // fit; both fall back to the folder of the running program.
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

// Wine's ntdll exports this function and Windows' own does not.
bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") !=
         nullptr;
}

// With no buffer the call returns the size needed, terminator included, so 0 means the variable is
// not set; set to any text, it makes this false.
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

// Adds a test failure and returns 0 when the field is missing or is no plain decimal number, and
// the test goes on, so callers must expect 0. Ten digits are the most a DWORD needs (4294967295).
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

// Goes to the code page and back: in code page 1252 "é" returns unchanged, while a Cyrillic letter
// returns as something else and fails. Empty text counts as not carried, which lets
// AnsiProgramPath treat a failed copy like an unusable one.
bool AnsiCarries(const std::wstring& text) {
  return !text.empty() && Wide(Ansi(text)) == text;
}

namespace {

[[noreturn]] void NoAnsiProgramPath(const std::wstring& path) {
  std::fprintf(stderr,
               "FATAL: the ANSI code page %u cannot spell %ls, it has no short "
               "form that it can, and no folder it spells takes a copy\n",
               GetACP(), path.c_str());
  // ExitProcess bypasses exit(), which would otherwise flush the C streams.
  std::fflush(stderr);
  ExitProcess(1);
}

// Copies of programs, for AnsiProgramPath; removed with the test program.
class AnsiCopies {
 public:
  ~AnsiCopies() {
    if (!folder_.empty()) RemoveTree(folder_);
  }
  // Copies each program once and hands out the same copy afterwards. A failed copy returns "" and
  // is not remembered, so the next call tries again.
  std::wstring CopyOf(const std::wstring& program) {
    const auto made = made_.find(program);
    if (made != made_.end()) return made->second;
    if (folder_.empty()) {
      folder_ = AnsiTempFolder() + L"launcher-test-programs-" +
                std::to_wstring(GetCurrentProcessId());
      CreateFolders(folder_);
    }
    // The file name, with its leading backslash, is kept. A copy therefore helps when the folder
    // is what the code page cannot spell; when it is the name, AnsiProgramPath goes on to the
    // short form.
    std::wstring copy = folder_ + program.substr(program.rfind(L'\\'));
    if (!CopyFileW(program.c_str(), copy.c_str(), FALSE)) return std::wstring();
    made_[program] = copy;
    return copy;
  }

 private:
  // Empty until the first copy is asked for, so a run that needs none makes and removes nothing.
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
  // On failure, as for a folder that does not exist, the path stays as given.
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
    // Comes before LongFormOf, which can only look up a folder that exists. CreateFolders reports
    // nothing, so the attributes below show whether it worked.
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

// Chosen once per process, from the given folder, then TEMP, then the Windows folder's Temp; the
// first the code page can spell wins. It ends in a backslash, so callers append names directly.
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

// The process id keeps test programs running side by side apart, and the counter the folders
// within one: process 1234 gets launcher-test-1234-1, then launcher-test-1234-2.
std::wstring NewScratchPath() {
  static int made = 0;
  return AnsiTempFolder() + L"launcher-test-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++made);
}

}  // namespace

ScratchFolder::ScratchFolder() : path_(NewScratchPath()) {
  // Process ids are reused, so a run that was cut short may have left a folder of this very name.
  RemoveTree(path_);
  CreateFolders(path_);
}

// Programs started from the folder must have ended by now: Windows does not delete the file of a
// running one, and RemoveTree would leave it behind silently.
ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void WriteNotAProgram(const std::wstring& path) {
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
  const char text[] = "Not a program.\r\n";
  DWORD written = 0;
  // Leaves out the array's terminating null.
  WriteFile(file.get(), text, sizeof text - 1, &written, nullptr);
}

// Returns the launcher's path whether or not the copy succeeded; a missing launcher shows when
// StartProcess fails and prints "exists: 0". The project text is written byte for byte, so the
// caller chooses its encoding.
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
  // Nothing is put between the two, so arguments must begin with a space unless empty.
  std::wstring line = L"\"" + program + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // The command line is passed as a writable buffer, because CreateProcessW may modify it.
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

std::map<std::string, std::string> ReadRecord(const std::wstring& file,
                                              DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  std::string text;
  // Complete once its last line is there.
  while (text.find("process-id=") == std::string::npos || text.back() != '\n') {
    // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 is 16 ms.
    // Running out of time gives an empty record, which Shown prints as "(no record)".
    if (GetTickCount() - start > timeoutMs) return {};
    Sleep(20);
    // Shares writing, since the program that makes the record may still have it open.
    const UniqueFile in(CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!in) continue;
    char buffer[65536];
    DWORD got = 0;
    // Each round reads again from the start in a single call, so a record has to fit in the 65536
    // bytes. A failed read leaves got at 0 and the loop waits on.
    ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr);
    text.assign(buffer, got);
  }
  std::map<std::string, std::string> record;
  std::string::size_type at = 0;
  while (at < text.size()) {
    const std::string::size_type end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const std::string::size_type equals = line.find('=');
    // Splits at the first "=", so values may hold more of them: "a=b=c" gives a the value "b=c". A
    // field that occurs twice keeps its last value.
    record[line.substr(0, equals)] = line.substr(equals + 1);
    at = end + 1;
  }
  return record;
}

// Keeps empty parts between separators but adds none after a final one: "a,,b," gives "a", "" and
// "b". Empty text gives no parts.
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
  // Text that is no number converts to 0, which no code page matches, so a mistyped variable fails
  // too.
  EXPECT_EQ(GetACP(), std::strtoul(wanted, nullptr, 10))
      << "the locale of this run is not the one it exists to test";
}
