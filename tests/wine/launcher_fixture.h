// The set-up every end-to-end test of start.exe shares: a clean
// association, a scratch folder, and the stand-in environment told through
// the inherited environment block where to record and what to wait for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kept_contract.h"
#include "tests/wine/association.h"
#include "tests/wine/launcher_test_support.h"

inline constexpr DWORD ExitTimeoutMs = 20000;
inline constexpr char Switches[] = " " KEPT_LAUNCH_SWITCHES;
inline constexpr char MarkerValue[] = "inherited-from-the-launcher";

// The line the environment should receive from the launcher in folder.
inline std::string ExpectedLine(const std::string& command,
                                const std::wstring& folder) {
  return command + " \"" + Ansi(folder) + "\\" KEPT_PROJECT_FILE_NAME "\"" +
         Switches;
}

// Wine's traces of a start attempted. Every call of the process creation
// functions (the relay trace, limited to them), even one that process
// creation refuses before it traces anything of its own:
inline constexpr wchar_t TraceStartCalls[] = L"-all,+relay";
// Process creation's own trace, for a launcher with a window, each of
// whose messages the relay trace would show too; it misses a line refused
// before it is converted (one past 32,766 characters).
inline constexpr wchar_t TraceProcessCreation[] = L"-all,+process";

class LauncherTest : public testing::Test {
 protected:
  struct ReleaseEvent {
    std::wstring Name;
    HANDLE Event;
  };

  void SetUp() override {
    RemoveAssociations();
    record_ = scratch_.Path() + L"\\record.txt";
    const ReleaseEvent release = NewReleaseEvent();
    release_ = release.Event;
    SetEnvironmentVariableW(L"STANDIN_RECORD", record_.c_str());
    SetEnvironmentVariableW(L"STANDIN_WAIT_EVENT", release.Name.c_str());
    SetEnvironmentVariableA("STANDIN_MARKER", MarkerValue);
  }

  void TearDown() override {
    // Lets every stand-in still waiting end.
    for (const UniqueHandle& release : releases_) SetEvent(release.get());
    for (const char* name :
         {"STANDIN_RECORD", "STANDIN_WAIT_EVENT", "STANDIN_MARKER",
          "STANDIN_EXIT", "STANDIN_SPAWN", "STANDIN_LOAD_LIBRARY",
          "STANDIN_FIRST_THREAD_ENDS"})
      SetEnvironmentVariableA(name, nullptr);
    RemoveAssociations();
  }

  // A new event for a stand-in to wait on; set by TearDown at the latest.
  ReleaseEvent NewReleaseEvent() {
    const std::wstring name = L"launcher-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" +
                              std::to_wstring(releases_.size());
    releases_.emplace_back(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    return {name, releases_.back().get()};
  }

  // The stand-in's quoted path, as its own set-up would register it: in a
  // spelling the ANSI code page carries, wherever the bundle lies.
  std::string StandInCommand() const {
    return "\"" +
           AnsiProgramPath(ProductFolder() + L"\\stand_in_environment.exe") +
           "\"";
  }

  // The environment ends by itself as soon as it has recorded.
  void DoNotWait() { SetEnvironmentVariableA("STANDIN_WAIT_EVENT", nullptr); }

  ProcessHandles Launch(const std::wstring& launcher,
                        const std::wstring& arguments = L"") {
    ProcessHandles process = StartProcess(launcher, arguments, scratch_.Path());
    EXPECT_TRUE(process.Process) << "start.exe did not start";
    return process;
  }

  // The same for a case in which the launcher must start nothing. Where
  // LAUNCHER_TEST_TRACE_STARTS is set (under Wine, by the test's entry in
  // tests/wine/CMakeLists.txt, which fails on the trace), Wine traces each
  // start the launcher attempts to the run's standard error, through the
  // WINEDEBUG channels trace names.
  ProcessHandles LaunchStartingNothing(const std::wstring& launcher,
                                       const wchar_t* trace = TraceStartCalls) {
    if (!RunsUnderWine() ||
        GetEnvironmentVariableW(L"LAUNCHER_TEST_TRACE_STARTS", nullptr, 0) == 0)
      return Launch(launcher);
    TraceOnlyProcessCreationCalls();
    wchar_t before[256] = L"";
    const DWORD length = GetEnvironmentVariableW(L"WINEDEBUG", before, 256);
    SetEnvironmentVariableW(L"WINEDEBUG", trace);
    ProcessHandles process = Launch(launcher);
    SetEnvironmentVariableW(L"WINEDEBUG",
                            length > 0 && length < 256 ? before : nullptr);
    return process;
  }

  // What Wine's relay trace takes in (HKCU\Software\Wine\Debug), read by
  // each process it traces as it starts.
  static void TraceOnlyProcessCreationCalls() {
    static const bool written = [] {
      HKEY created = nullptr;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", 0,
                          nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS)
        return false;
      const UniqueHkey key(created);
      const wchar_t functions[] = L"CreateProcessA;CreateProcessW";
      return RegSetValueExW(key.get(), L"RelayInclude", 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(functions),
                            sizeof functions) == ERROR_SUCCESS;
    }();
    EXPECT_TRUE(written) << "Wine's relay trace could not be limited";
  }

  struct RunningCourse {
    ProcessHandles Launcher;
    UniqueHandle Environment;  // null when it never recorded
  };

  // Registers the stand-in, starts the launcher of a course and, once the
  // environment has recorded, opens that with the given rights.
  RunningCourse StartCourseAndOpenEnvironment(DWORD rights) {
    RunningCourse course;
    EXPECT_TRUE(WriteCommand(StandInCommand()));
    course.Launcher = Launch(LayOutCourse(scratch_.Path() + L"\\Course"));
    auto record = ReadRecord(record_, ExitTimeoutMs);
    EXPECT_FALSE(record.empty()) << "the environment never recorded";
    if (const DWORD id = record.empty() ? 0 : ProcessIdIn(record))
      course.Environment.reset(OpenProcess(rights, FALSE, id));
    return course;
  }

  bool EnvironmentStarted() const {
    return GetFileAttributesW(record_.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  ScratchFolder scratch_;
  std::wstring record_;
  HANDLE release_ = nullptr;  // the one the environment block names
  std::vector<UniqueHandle> releases_;
};
