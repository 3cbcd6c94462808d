// time_limit.exe SECONDS PROGRAM [ARGUMENTS]: runs the rest of its command
// line as it stands, with every program that one starts in a job, and ends
// with its exit code. A run still going after SECONDS is ended, with all it
// started (a dialog nobody closes included), says so naming the program,
// and ends with WAIT_TIMEOUT. Either way it prints how long the program
// ran, "time: N.N s". run-tests.cmd has no other way to bound a program's
// time, nor to measure it (%time% has no seconds under Wine).
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/handles_win.h"

namespace {

constexpr DWORD UsageError = 2;
constexpr DWORD MaximumSeconds = 24 * 60 * 60;

const wchar_t* SkipBlanks(const wchar_t* at) {
  while (*at == L' ' || *at == L'\t') ++at;
  return at;
}

// The command line less the program's own name, quoted or not.
const wchar_t* AfterProgramName(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  return SkipBlanks(line);
}

// How long the program ran, for the runner's record of each one.
void PrintTimeSince(DWORD startedAt) {
  const DWORD ms = GetTickCount() - startedAt;
  std::printf("time: %lu.%lu s\n", ms / 1000, ms / 100 % 10);
  std::fflush(stdout);
}

}  // namespace

int main() {
  const wchar_t* at = AfterProgramName(GetCommandLineW());
  DWORD seconds = 0;
  while (*at >= L'0' && *at <= L'9' && seconds <= MaximumSeconds)
    seconds = seconds * 10 + static_cast<DWORD>(*at++ - L'0');
  std::wstring command = SkipBlanks(at);
  if (at == SkipBlanks(at) || seconds == 0 || seconds > MaximumSeconds ||
      command.empty()) {
    std::fprintf(stderr, "usage: time_limit SECONDS PROGRAM [ARGUMENTS]\n");
    return UsageError;
  }

  // A job that ends whatever is left in it when this program ends, however.
  const UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  const bool jobSet = job && SetInformationJobObject(
                                 job.get(), JobObjectExtendedLimitInformation,
                                 &limits, sizeof limits);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &started)) {
    std::fprintf(stderr, "time_limit: cannot start %ls: error %lu\n",
                 command.c_str(), GetLastError());
    return UsageError;
  }
  const ProcessHandles process(started);
  // Where the job cannot hold it (a system without nested jobs), the
  // program alone is ended at the limit.
  const bool inJob =
      jobSet && AssignProcessToJobObject(job.get(), process.Process.get());
  const DWORD startedAt = GetTickCount();
  ResumeThread(process.Thread.get());

  if (WaitForSingleObject(process.Process.get(), seconds * 1000) ==
      WAIT_TIMEOUT) {
    if (inJob)
      TerminateJobObject(job.get(), WAIT_TIMEOUT);
    else
      TerminateProcess(process.Process.get(), WAIT_TIMEOUT);
    WaitForSingleObject(process.Process.get(), 10000);
    std::wstring program = command.substr(
        0, static_cast<std::wstring::size_type>(
               AfterProgramName(command.c_str()) - command.c_str()));
    while (!program.empty() &&
           (program.back() == L' ' || program.back() == L'\t'))
      program.pop_back();
    std::printf(
        "TIME LIMIT: %ls was still running after %lu s and was ended%s\n",
        program.c_str(), seconds,
        inJob ? ", with every program it started" : "");
    PrintTimeSince(startedAt);
    return WAIT_TIMEOUT;
  }
  PrintTimeSince(startedAt);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.Process.get(), &exitCode);
  return static_cast<int>(exitCode);
}
