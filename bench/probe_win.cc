// Measures launchers for the benchmark, RUNS times each:
//   bench_probe RUNS EVENT-PREFIX LINE-OF-LAUNCHER-A LINE-OF-LAUNCHER-B...
// Runs them in turn, each round starting one further on (ABC, BCA, CAB...),
// and prints, per run:
//   <A|B|...> overhead-us window-cpu-us total-cpu-us peak-kib exit-code
// or, when a reading failed or came out impossible (a negative time), the
// run's line without its figures:
//   dropped <A|B|...> <run> <why>
// overhead: the environment's creation time minus the launcher's (both from
//   GetProcessTimes, as the system recorded them);
// window-cpu: the launcher's user+kernel time over the 3 s the environment
//   then runs; total-cpu: its user+kernel time up to the end of that window;
// peak: the launcher's PeakWorkingSetSize (GetProcessMemoryInfo) then.
// The environment is the stand-in: it waits on the named event we set.
// Under Wine, whose GetProcessTimes gives any process the caller's own CPU
// time, the launcher's CPU time is read from its host process instead.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/handles_win.h"

namespace {

unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
         time.dwLowDateTime;
}

struct Times {
  unsigned long long Creation = 0, Cpu = 0;
  bool Read = false;  // false: no figure of these is true
};

// Read only when the system has given a creation time: Wine gives none for
// a process still being set up.
Times TimesOf(HANDLE process) {
  FILETIME creation, exit, kernel, user;
  Times times;
  if (GetProcessTimes(process, &creation, &exit, &kernel, &user)) {
    times.Creation = Ticks(creation);
    times.Cpu = Ticks(kernel) + Ticks(user);
    times.Read = times.Creation != 0;
  }
  return times;
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") !=
         nullptr;
}

std::string ReadWholeFile(const std::string& path) {
  const UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::string();
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read)
    text.append(buffer, read);
  return text;
}

// The fields of /proc/N/stat after the program's name in parentheses, from
// the third (state) on.
std::vector<std::string> StatFields(const std::string& stat) {
  std::vector<std::string> fields;
  const std::string::size_type name = stat.rfind(')');
  if (name == std::string::npos) return fields;
  std::string field;
  for (std::string::size_type at = name + 1; at <= stat.size(); ++at) {
    if (at == stat.size() || stat[at] == ' ' || stat[at] == '\n') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += stat[at];
    }
  }
  return fields;
}

constexpr std::size_t StateField = 3, UserTimeField = 14, KernelTimeField = 15,
                      StartTimeField = 22;

unsigned long long StatNumber(const std::vector<std::string>& fields,
                              std::size_t field) {
  return field - StateField < fields.size()
             ? std::strtoull(fields[field - StateField].c_str(), nullptr, 10)
             : 0;
}

bool HasStatField(const std::vector<std::string>& fields, std::size_t field) {
  return field - StateField < fields.size();
}

// Under Wine: the stat file of the newest host process whose first
// argument is program, through drive Z:, the host's root.
std::string HostStatFile(const std::string& program) {
  WIN32_FIND_DATAA found;
  const UniqueFind search(FindFirstFileA("Z:\\proc\\*", &found));
  if (!search) return std::string();
  std::string newest;
  unsigned long long newestStart = 0;
  do {
    const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
    if (!std::isdigit(static_cast<unsigned char>(found.cFileName[0]))) continue;
    const std::string arguments = ReadWholeFile(folder + "\\cmdline");
    if (arguments.compare(0, arguments.find('\0'), program) != 0) continue;
    const std::string stat = folder + "\\stat";
    const unsigned long long start =
        StatNumber(StatFields(ReadWholeFile(stat)), StartTimeField);
    if (newest.empty() || start > newestStart) {
      newest = stat;
      newestStart = start;
    }
  } while (FindNextFileA(search.get(), &found));
  return newest;
}

// User+kernel time in 100 ns units from a host stat file; Linux counts it
// in hundredths of a second for every program. Not read (Read false) when
// the file or its fields are gone.
Times HostCpu(const std::string& statFile, Times times) {
  const std::vector<std::string> fields = StatFields(ReadWholeFile(statFile));
  times.Read = times.Read && HasStatField(fields, KernelTimeField);
  times.Cpu = (StatNumber(fields, UserTimeField) +
               StatNumber(fields, KernelTimeField)) *
              100000;
  return times;
}

// Why the figures of a run cannot be true, or "" when they can.
std::string WhyNotTrue(const Times& started, const Times& after,
                       const Times& child, bool memoryRead) {
  if (!started.Read || !after.Read)
    return "the launcher's times could not be read";
  if (!child.Read) return "the environment's times could not be read";
  if (!memoryRead) return "the launcher's memory counters could not be read";
  if (child.Creation < started.Creation)
    return "the environment was created " +
           std::to_string((started.Creation - child.Creation) / 10) +
           " us before the launcher";
  if (after.Cpu < started.Cpu)
    return "the launcher's CPU time went back by " +
           std::to_string((started.Cpu - after.Cpu) / 10) + " us";
  return std::string();
}

// The program of a command line: its first item, unquoted.
std::string ProgramOf(const std::string& line) {
  if (!line.empty() && line[0] == '"')
    return line.substr(1, line.find('"', 1) - 1);
  return line.substr(0, line.find(' '));
}

// The launcher's child, once it exists; polling here costs the launcher
// nothing, it only delays our own reading.
UniqueHandle WaitForChild(DWORD parent, HANDLE parentProcess) {
  for (int tries = 0; tries < 20000; ++tries) {
    DWORD child = 0;
    {
      const UniqueFile snapshot(
          CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
      PROCESSENTRY32 entry{};
      entry.dwSize = sizeof entry;
      for (BOOL more = Process32First(snapshot.get(), &entry); more && !child;
           more = Process32Next(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == parent) child = entry.th32ProcessID;
    }
    if (child)
      return UniqueHandle(
          OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, child));
    if (WaitForSingleObject(parentProcess, 1) == WAIT_OBJECT_0) break;
  }
  return UniqueHandle();
}

bool RunOnce(char name, int run, std::string line, const std::string& event) {
  const UniqueHandle release(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
  SetEnvironmentVariableA("STANDIN_WAIT_EVENT", event.c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &created)) {
    std::fprintf(stderr, "cannot start %s\n", line.c_str());
    return false;
  }
  const ProcessHandles launcher(created);
  const UniqueHandle environment =
      WaitForChild(created.dwProcessId, launcher.Process.get());
  if (!environment) {
    std::fprintf(stderr, "%c started no environment\n", name);
    return false;
  }
  Times started = TimesOf(launcher.Process.get());
  const std::string host = UnderWine() ? HostStatFile(ProgramOf(line)) : "";
  if (UnderWine() && host.empty()) {
    std::fprintf(stderr, "%c: no host process found\n", name);
    return false;
  }
  if (!host.empty()) started = HostCpu(host, started);
  Sleep(3000);
  Times after = TimesOf(launcher.Process.get());
  if (!host.empty()) after = HostCpu(host, after);
  // Read late: Wine reports no creation time yet for a process still
  // being set up.
  const Times child = TimesOf(environment.get());
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  const bool memoryRead = GetProcessMemoryInfo(launcher.Process.get(), &memory,
                                               sizeof memory) != FALSE;
  SetEvent(release.get());
  DWORD code = 999;
  if (WaitForSingleObject(launcher.Process.get(), 10000) == WAIT_OBJECT_0)
    GetExitCodeProcess(launcher.Process.get(), &code);
  const std::string why = WhyNotTrue(started, after, child, memoryRead);
  // std::to_string: the system printf of older Windows lacks %llu.
  const std::string figures =
      why.empty()
          ? std::string(1, name) + " " +
                std::to_string((child.Creation - started.Creation) / 10) + " " +
                std::to_string((after.Cpu - started.Cpu) / 10) + " " +
                std::to_string(after.Cpu / 10) + " " +
                std::to_string(memory.PeakWorkingSetSize / 1024) + " " +
                std::to_string(code) + "\n"
          : "dropped " + std::string(1, name) + " " + std::to_string(run) +
                " " + why + "\n";
  std::fputs(figures.c_str(), stdout);
  std::fflush(stdout);
  WaitForSingleObject(environment.get(), 10000);
  return code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int FirstLine = 3;
  const int launchers = argc - FirstLine;
  if (launchers < 1 || launchers > 26) {
    std::fprintf(stderr, "usage: bench_probe RUNS EVENT LINE-A [LINE-B...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  for (int run = 0; run < runs; ++run) {
    const std::string event = std::string(argv[2]) + "-" + std::to_string(run);
    // No launcher always runs first, right after the previous round.
    for (int turn = 0; turn < launchers; ++turn) {
      const int launcher = (run + turn) % launchers;
      const char name = static_cast<char>('A' + launcher);
      if (!RunOnce(name, run + 1, argv[FirstLine + launcher],
                   event + "-" + std::string(1, name)))
        return 1;
    }
  }
  return 0;
}
