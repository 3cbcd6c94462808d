// A stand-in for the installed environment, for tests and the demo. It is
// configured through its environment block, which the launcher passes on:
//   STANDIN_RECORD=FILE     write what it received to FILE, and whether the
//                           project path it was given opens and its first line
//   STANDIN_WAIT_EVENT=NAME stay alive until that named event is set
//   STANDIN_SPAWN=1         hand the work to a copy of itself and end at once;
//                           the copy records to FILE.spawned
//   STANDIN_SHOW=1          show what it received until the user closes it
//   STANDIN_EXIT=N          end with exit code N
//   STANDIN_LOAD_LIBRARY=NAME  load the DLL NAME as the default search finds
//                           it and record where it came from
//   STANDIN_FIRST_THREAD_ENDS=1  end the first thread once it has recorded;
//                           another thread keeps the process alive and does
//                           the rest
// It always records its own path, its first thread's id, its priority
// class, whether it has a console window of its own (its console build
// tells a new console from none) and the start-up information it was given.
// "/register" and "/unregister" write or remove the machine-wide association.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ansi_text_win.h"
#include "platform/handles_win.h"
#include "platform/kernel32_function_win.h"
#include "platform/module_path_win.h"
#include "tests/kept_contract.h"
#include "text/program_arguments.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string OwnAnsiPath() {
  const NarrowText path = SpellInAnsi(OwnProgramPath()).Text;
  return std::string(path.data(), path.size());
}

std::string Arguments() { return ArgumentsAfterProgram(GetCommandLineA()); }

int Register() {
  HKEY created = nullptr;
  if (RegCreateKeyExA(KEPT_OPEN_COMMAND_ROOT_HANDLE, KEPT_OPEN_COMMAND_KEY, 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                      nullptr) != ERROR_SUCCESS)
    return 1;
  const UniqueHkey key(created);
  const std::string command = "\"" + OwnAnsiPath() + "\"";
  return RegSetValueExA(key.get(), "", 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(command.c_str()),
                        static_cast<DWORD>(command.size()) + 1) == ERROR_SUCCESS
             ? 0
             : 1;
}

int Unregister() {
  // Leaf first, up to the file type's own key: the association is the chain
  // of the open command's key below the classes.
  constexpr char Classes[] = "SOFTWARE\\Classes\\";
  std::string key = KEPT_OPEN_COMMAND_KEY;
  key.pop_back();  // the closing backslash
  while (key.size() > sizeof Classes - 1 &&
         key.compare(0, sizeof Classes - 1, Classes) == 0) {
    RegDeleteKeyA(KEPT_OPEN_COMMAND_ROOT_HANDLE, key.c_str());
    key.resize(key.rfind('\\'));
  }
  return 0;
}

std::string CurrentDirectory() {
  std::string directory(GetCurrentDirectoryA(0, nullptr), '\0');
  directory.resize(GetCurrentDirectoryA(static_cast<DWORD>(directory.size()),
                                        &directory[0]));
  return directory;
}

// The quoted project path that precedes the switches at the end of line;
// "" when the line does not end that way.
std::string ProjectPathIn(const std::string& line) {
  const std::string tail = "\" " KEPT_LAUNCH_SWITCHES;
  if (line.size() < tail.size() ||
      line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
    return std::string();
  const std::string::size_type end = line.size() - tail.size();
  const std::string::size_type open = line.rfind('"', end - 1);
  if (end == 0 || open == std::string::npos) return std::string();
  return line.substr(open + 1, end - open - 1);
}

// Whether the project opens through the ANSI interface, as an ANSI program
// opens it, and the first line it holds.
std::string ProjectSeen(const std::string& project) {
  const UniqueFile file(CreateFileA(project.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return "project-opens=0\n";
  std::string text(512, '\0');
  DWORD got = 0;
  if (!ReadFile(file.get(), &text[0], static_cast<DWORD>(text.size()), &got,
                nullptr))
    got = 0;
  text.resize(got);
  return "project-opens=1\nproject-first-line=" +
         text.substr(0, text.find_first_of("\r\n")) + "\n";
}

// What GetDllDirectoryW gives, looked up at run time: XP SP1 added it.
std::string DllDirectory() {
  using GetDllDirectoryFunction = DWORD(WINAPI*)(DWORD, LPWSTR);
  const auto getDllDirectory =
      Kernel32Function<GetDllDirectoryFunction>("GetDllDirectoryW");
  if (!getDllDirectory) return "(no GetDllDirectoryW)";
  std::wstring directory(getDllDirectory(0, nullptr), L'\0');
  directory.resize(
      getDllDirectory(static_cast<DWORD>(directory.size()), &directory[0]));
  const NarrowText spelled =
      SpellInAnsi(WideText(directory.data(), directory.size())).Text;
  return std::string(spelled.data(), spelled.size());
}

// The full path of the DLL name loaded with the default search; "" when
// none loads.
std::string LoadedLibraryPath(const std::string& name) {
  const UniqueHmodule library(LoadLibraryA(name.c_str()));
  if (!library) return "";
  std::string path(MAX_PATH, '\0');
  path.resize(GetModuleFileNameA(library.get(), &path[0], MAX_PATH));
  return path;
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(value));
  return text;
}

// GetStartupInfo's flags and show state, then the rest of its numbers: the
// window's place and size, the console's size in characters and its
// colours, and the size of what a C run-time passes on.
std::string StartupInformation() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char rest[128];
  std::snprintf(rest, sizeof rest, "%lu %lu %lu %lu %lu %lu %lu %u",
                startup.dwX, startup.dwY, startup.dwXSize, startup.dwYSize,
                startup.dwXCountChars, startup.dwYCountChars,
                startup.dwFillAttribute, startup.cbReserved2);
  return "startup-flags=" + Hex(startup.dwFlags) +
         "\nstartup-show-window=" + std::to_string(startup.wShowWindow) +
         "\nstartup-rest=" + rest + "\n";
}

std::string Received() {
  std::string received =
      "command-line=" + std::string(GetCommandLineA()) +
      "\nprogram-path=" + OwnAnsiPath() +
      "\ncurrent-directory=" + CurrentDirectory() +
      "\nmarker=" + Variable("STANDIN_MARKER") +
      "\ndll-directory=" + DllDirectory() +
      "\npriority-class=" + Hex(GetPriorityClass(GetCurrentProcess())) +
      "\nconsole-window=" + (GetConsoleWindow() ? "1" : "0") + "\n" +
      StartupInformation();
  if (!Variable("STANDIN_LOAD_LIBRARY").empty())
    received += "library-loaded=" +
                LoadedLibraryPath(Variable("STANDIN_LOAD_LIBRARY")) + "\n";
  received += ProjectSeen(ProjectPathIn(GetCommandLineA()));
  return received + "process-id=" + std::to_string(GetCurrentProcessId()) +
         "\nthread-id=" + std::to_string(GetCurrentThreadId()) + "\n";
}

void Record(const std::string& file, const std::string& text) {
  const UniqueFile out(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
  if (!out) return;
  DWORD written = 0;
  WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

// The copy records beside this process's record and lives on after it.
bool SpawnCopy() {
  SetEnvironmentVariableA("STANDIN_SPAWN", nullptr);
  if (!Variable("STANDIN_RECORD").empty())
    SetEnvironmentVariableA("STANDIN_RECORD",
                            (Variable("STANDIN_RECORD") + ".spawned").c_str());
  std::string line = "\"" + OwnAnsiPath() + "\" spawned";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started))
    return false;
  const ProcessHandles copy(started);
  return true;
}

void WaitForEvent(const std::string& name) {
  const UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
  if (event) WaitForSingleObject(event.get(), INFINITE);
}

// What is left once the stand-in has recorded: waiting, showing, the exit
// code.
int Finish(const std::string& received) {
  if (!Variable("STANDIN_WAIT_EVENT").empty())
    WaitForEvent(Variable("STANDIN_WAIT_EVENT"));
  if (Variable("STANDIN_SHOW") == "1")
    MessageBoxA(nullptr, received.c_str(), "Orlavin 2000 stand-in",
                MB_OK | MB_ICONINFORMATION);
  return std::atoi(Variable("STANDIN_EXIT").c_str());
}

DWORD WINAPI FinishAndEndTheProcess(void* received) {
  ExitProcess(
      static_cast<UINT>(Finish(*static_cast<const std::string*>(received))));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string arguments = Arguments();
  if (arguments == "/register") return Register();
  if (arguments == "/unregister") return Unregister();

  const std::string received = Received();
  if (!Variable("STANDIN_RECORD").empty())
    Record(Variable("STANDIN_RECORD"), received);
  if (Variable("STANDIN_SPAWN") == "1") return SpawnCopy() ? 0 : 1;
  if (Variable("STANDIN_FIRST_THREAD_ENDS") == "1") {
    // Kept off this thread's stack, which ExitThread frees.
    static std::string kept;
    kept = received;
    const bool started =
        UniqueHandle(CreateThread(nullptr, 0, FinishAndEndTheProcess, &kept, 0,
                                  nullptr)) != nullptr;
    if (started) ExitThread(0);
  }
  return Finish(received);
}
