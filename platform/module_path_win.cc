#include <windows.h>

#include "platform/module_path.h"

std::string OwnProgramPath() {
  // Grow until the path fits: XP truncates silently and returns the buffer
  // size, later systems do the same plus ERROR_INSUFFICIENT_BUFFER.
  constexpr DWORD LongestPath = 32768;
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameA(nullptr, &path[0], size);
    if (length == 0) return std::string();
    if (length < size || size >= LongestPath) {
      path.resize(length);
      return path;
    }
    path.resize(2 * size);
  }
}
