#include "platform/module_path_win.h"

#include <windows.h>

WideText OwnProgramPath() {
  // Grow until the path fits: XP truncates silently and returns the buffer
  // size, later systems do the same plus ERROR_INSUFFICIENT_BUFFER.
  constexpr DWORD LongestPath = 32768;
  WideText path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], size);
    if (length == 0) return WideText();
    if (length < size || size >= LongestPath) {
      path.resize(length);
      return path;
    }
    path.resize(2 * size);
  }
}
