// Owners for the Win32 handles the launcher, its tests and the stand-in
// environment hold. Each closes its handle on every path and cannot be
// copied.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

template <typename Handle, auto Close>
struct HandleCloser {
  using pointer = Handle;
  void operator()(Handle handle) const { Close(handle); }
};

template <typename Handle, auto Close>
using UniqueWin32 =
    std::unique_ptr<std::remove_pointer_t<Handle>, HandleCloser<Handle, Close>>;

// For handles whose "none" is null. Never give these a predefined root such
// as HKEY_LOCAL_MACHINE, nor a failed CreateFile's INVALID_HANDLE_VALUE.
using UniqueHkey = UniqueWin32<HKEY, RegCloseKey>;
using UniqueHandle = UniqueWin32<HANDLE, CloseHandle>;
using UniqueHfont = UniqueWin32<HFONT, DeleteObject>;
using UniqueHhook = UniqueWin32<HHOOK, UnhookWindowsHookEx>;
using UniqueHglobal = UniqueWin32<HGLOBAL, GlobalFree>;
using UniqueHmodule = UniqueWin32<HMODULE, FreeLibrary>;

// For handles whose "none" is INVALID_HANDLE_VALUE rather than null, so that
// a failed open is held as none and never closed.
template <BOOL(WINAPI* Close)(HANDLE)>
class UniqueValidHandle {
 public:
  UniqueValidHandle() = default;
  explicit UniqueValidHandle(HANDLE handle) : handle_(handle) {}
  UniqueValidHandle(UniqueValidHandle&& other) noexcept
      : handle_(other.release()) {}
  UniqueValidHandle& operator=(UniqueValidHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueValidHandle(const UniqueValidHandle&) = delete;
  UniqueValidHandle& operator=(const UniqueValidHandle&) = delete;
  ~UniqueValidHandle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (*this) Close(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// CreateFile's files, and the other handles closed by CloseHandle that fail
// as INVALID_HANDLE_VALUE (a toolhelp snapshot).
using UniqueFile = UniqueValidHandle<CloseHandle>;
// FindFirstFile's searches.
using UniqueFind = UniqueValidHandle<FindClose>;

// Both handles of a started process, closed process first, then thread.
struct ProcessHandles {
  UniqueHandle Process;
  UniqueHandle Thread;

  ProcessHandles() = default;
  explicit ProcessHandles(const PROCESS_INFORMATION& started)
      : Process(started.hProcess), Thread(started.hThread) {}
  ProcessHandles(ProcessHandles&&) = default;
  ProcessHandles& operator=(ProcessHandles&&) = default;
  ~ProcessHandles() {
    Process.reset();
    Thread.reset();
  }
};
