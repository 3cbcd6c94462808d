// Measures launchers for the benchmark, RUNS times each:
//   bench_probe RUNS EVENT-PREFIX LINE-OF-LAUNCHER-A LINE-OF-LAUNCHER-B...
// Runs them in turn, each round starting one further on (ABC, BCA, CAB...),
// and prints, per run:
//   <A|B|...> overhead-us window-cpu-us total-cpu-us peak-kib exit-code
// overhead: the environment's creation time minus the launcher's (both from
//   GetProcessTimes, as the system recorded them);
// window-cpu: the launcher's user+kernel time over the 3 s the environment
//   then runs; total-cpu: its user+kernel time up to the end of that window;
// peak: the launcher's PeakWorkingSetSize (GetProcessMemoryInfo) then.
// The environment is the stand-in: it waits on the named event we set.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win_handles.h"

namespace {

unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
         time.dwLowDateTime;
}

struct Times {
  unsigned long long Creation = 0, Cpu = 0;
};

Times TimesOf(HANDLE process) {
  FILETIME creation, exit, kernel, user;
  Times times;
  if (GetProcessTimes(process, &creation, &exit, &kernel, &user)) {
    times.Creation = Ticks(creation);
    times.Cpu = Ticks(kernel) + Ticks(user);
  }
  return times;
}

// The launcher's child, once it exists; polling here costs the launcher
// nothing, it only delays our own reading.
UniqueHandle WaitForChild(DWORD parent, HANDLE parentProcess) {
  for (int tries = 0; tries < 20000; ++tries) {
    DWORD child = 0;
    {
      const UniqueHandle snapshot(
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

bool RunOnce(char name, std::string line, const std::string& event) {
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
  const Times started = TimesOf(launcher.Process.get());
  Sleep(3000);
  const Times after = TimesOf(launcher.Process.get());
  // Read late: Wine reports no creation time yet for a process still
  // being set up.
  const Times child = TimesOf(environment.get());
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(launcher.Process.get(), &memory, sizeof memory);
  SetEvent(release.get());
  DWORD code = 999;
  if (WaitForSingleObject(launcher.Process.get(), 10000) == WAIT_OBJECT_0)
    GetExitCodeProcess(launcher.Process.get(), &code);
  // std::to_string: the system printf of older Windows lacks %llu.
  const std::string figures =
      std::string(1, name) + " " +
      std::to_string((child.Creation - started.Creation) / 10) + " " +
      std::to_string((after.Cpu - started.Cpu) / 10) + " " +
      std::to_string(after.Cpu / 10) + " " +
      std::to_string(memory.PeakWorkingSetSize / 1024) + " " +
      std::to_string(code) + "\n";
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
      if (!RunOnce(name, argv[FirstLine + launcher],
                   event + "-" + std::string(1, name)))
        return 1;
    }
  }
  return 0;
}
