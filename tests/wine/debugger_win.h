// A test as the debugger of the launcher: it starts the program and reads
// the lines the program hands OutputDebugString.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/handles_win.h"
#include "tests/wine/launcher_test_support.h"

// How the launcher's lines begin, whatever test build of it runs: it is
// started as start.exe.
inline constexpr char LinePrefix[] = "start.exe: ";
inline constexpr DWORD DebugEventWaitMs = 100;

struct DebuggedRun {
  bool Started = false;  // the process was created
  bool Exited = false;   // by itself, before the time ran out
  DWORD ExitCode = ExitCodeNeverSeen;
  // Those beginning with LinePrefix, each joined from its pieces up to its
  // line feed; one cut short by the end of the process last.
  std::vector<std::string> Lines;
  // For each line, the lengths of the pieces it came in.
  std::vector<std::vector<std::size_t>> PieceLengths;
  std::size_t LongestPiece = 0;  // of any line, in bytes
};

// What a debugger adds to the loop's own handling of the events; called on
// the loop's thread. process stays open until the loop ends.
class DebugHooks {
 public:
  virtual void Created(HANDLE process, void* imageBase) = 0;
  virtual void Loaded(void* dllBase) = 0;
  // Returns the continue status of an exception event.
  virtual DWORD Stopped(const DEBUG_EVENT& event) = 0;

 protected:
  ~DebugHooks() = default;
};

// Starts program in currentDirectory as its debugger, on a thread of its
// own, which must receive the debug events; the process id is handed over
// as soon as it is known. Ends the process after timeoutMs.
class Debugger {
 public:
  Debugger(const std::wstring& program, const std::wstring& currentDirectory,
           DWORD timeoutMs, DebugHooks* hooks = nullptr)
      : hooks_(hooks),
        thread_(&Debugger::Run, this, program, currentDirectory, timeoutMs) {}
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;
  ~Debugger() {
    if (thread_.joinable()) thread_.join();
  }

  // Waits for the process to start; 0 when it did not. Called once.
  DWORD ProcessId() { return processId_.get_future().get(); }
  // The lines received so far; the process waits while one is collected.
  std::size_t LinesSoFar() const { return linesSoFar_; }
  DebuggedRun Wait() {
    thread_.join();
    return run_;
  }

 private:
  void Run(const std::wstring& program, const std::wstring& currentDirectory,
           DWORD timeoutMs) {
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr,
                        currentDirectory.c_str(), &startup, &started)) {
      processId_.set_value(0);
      return;
    }
    const ProcessHandles process(started);
    run_.Started = true;
    processId_.set_value(started.dwProcessId);
    const DWORD start = GetTickCount();
    bool terminated = false;
    for (bool ended = false; !ended;) {
      DEBUG_EVENT event{};
      if (!WaitForDebugEvent(&event, DebugEventWaitMs)) {
        if (GetTickCount() - start > timeoutMs && !terminated) {
          terminated = true;
          TerminateProcess(process.Process.get(), 255);
        }
        continue;
      }
      if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
        ended = true;
        if (!terminated) run_.ExitCode = event.u.ExitProcess.dwExitCode;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId,
                         Handle(process.Process.get(), event));
    }
    if (!pending_.empty()) {
      run_.Lines.push_back(pending_);
      run_.PieceLengths.push_back(pendingPieces_);
    }
    run_.Exited = !terminated;
  }

  // Returns the continue status of event.
  DWORD Handle(HANDLE process, const DEBUG_EVENT& event) {
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile)
          CloseHandle(event.u.CreateProcessInfo.hFile);
        if (hooks_)
          hooks_->Created(process, event.u.CreateProcessInfo.lpBaseOfImage);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        if (hooks_) hooks_->Loaded(event.u.LoadDll.lpBaseOfDll);
        break;
      case OUTPUT_DEBUG_STRING_EVENT:
        Collect(process, event.u.DebugString);
        break;
      case EXCEPTION_DEBUG_EVENT:
        if (hooks_) return hooks_->Stopped(event);
        // The first breakpoint is the system's; the rest are the program's
        // own to handle.
        return event.u.Exception.ExceptionRecord.ExceptionCode ==
                       EXCEPTION_BREAKPOINT
                   ? DBG_CONTINUE
                   : DBG_EXCEPTION_NOT_HANDLED;
      default:
        break;
    }
    return DBG_CONTINUE;
  }

  // A long line comes in pieces; only the first begins with LinePrefix.
  void Collect(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    if (info.fUnicode || info.nDebugStringLength == 0) return;
    std::string text(info.nDebugStringLength, '\0');
    SIZE_T read = 0;
    ReadProcessMemory(process, info.lpDebugStringData, &text[0], text.size(),
                      &read);
    text.resize(read);
    text.resize(text.find('\0') == std::string::npos ? text.size()
                                                     : text.find('\0'));
    if (pending_.empty() && text.rfind(LinePrefix, 0) != 0) return;
    pending_ += text;
    pendingPieces_.push_back(text.size());
    run_.LongestPiece = std::max(run_.LongestPiece, text.size());
    if (pending_.empty() || pending_.back() != '\n') return;
    run_.Lines.push_back(pending_);
    run_.PieceLengths.push_back(pendingPieces_);
    pending_.clear();
    pendingPieces_.clear();
    ++linesSoFar_;
  }

  DebuggedRun run_;
  std::string pending_;  // a line whose line feed has not come yet
  std::vector<std::size_t> pendingPieces_;  // the lengths of its pieces
  std::atomic<std::size_t> linesSoFar_{0};
  DebugHooks* const hooks_;
  std::promise<DWORD> processId_;
  std::thread thread_;
};
