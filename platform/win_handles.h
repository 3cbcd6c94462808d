// Owners for the Win32 handles the launcher, its tests and the stand-in
// environment hold. Each closes its handle on every path and cannot be
// copied.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <typename Handle, auto Close>
struct HandleCloser {
  using pointer = Handle;
  void operator()(Handle handle) const { Close(handle); }
};

template <typename Handle, auto Close>
using UniqueWin32 =
    std::unique_ptr<std::remove_pointer_t<Handle>, HandleCloser<Handle, Close>>;

// Never give these a predefined root such as HKEY_LOCAL_MACHINE.
using UniqueHkey = UniqueWin32<HKEY, RegCloseKey>;
using UniqueHandle = UniqueWin32<HANDLE, CloseHandle>;
using UniqueHfont = UniqueWin32<HFONT, DeleteObject>;
using UniqueHhook = UniqueWin32<HHOOK, UnhookWindowsHookEx>;
using UniqueHglobal = UniqueWin32<HGLOBAL, GlobalFree>;
using UniqueHmodule = UniqueWin32<HMODULE, FreeLibrary>;
// FindFirstFile's search; give it only a handle other than
// INVALID_HANDLE_VALUE.
using UniqueFind = UniqueWin32<HANDLE, FindClose>;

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
