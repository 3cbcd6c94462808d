// Apart from the rest of module_path_win.h, so that a test build of the
// launcher can link a ShortPathOf of its own.
#include <windows.h>

#include "platform/module_path_win.h"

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
