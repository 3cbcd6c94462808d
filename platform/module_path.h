// Paths of the running program.
#pragma once

#include <string>

// The part of path after its last backslash.
template <typename Text>
Text FileNameOf(const Text& path) {
  return path.substr(path.rfind('\\') + 1);  // npos + 1 is 0
}

#if defined(_WIN32)
// The running program's full path in UTF-16, however long it is; "" only
// if the system cannot tell.
std::wstring OwnProgramPath();

// The short form of an existing folder or file, closing backslash kept;
// "" when the system gives none.
std::wstring ShortPathOf(const std::wstring& path);
#endif
