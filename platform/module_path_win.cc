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

WideText ShortPathOf(const WideText& path) {
  // Asked for the size, the call counts the closing NUL; given room, not.
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return WideText();
  WideText shortPath(size, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), &shortPath[0], size);
  if (length == 0 || length >= size) return WideText();
  shortPath.resize(length);
  if (!path.empty() && path.back() == L'\\' &&
      (shortPath.empty() || shortPath.back() != L'\\'))
    shortPath += L'\\';
  return shortPath;
}
