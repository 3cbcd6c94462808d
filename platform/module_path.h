// Paths of the running program.
#pragma once

#include <string>

// The part of path after its last backslash.
inline std::string FileNameOf(const std::string& path) {
  return path.substr(path.rfind('\\') + 1);  // npos + 1 is 0
}

#if defined(_WIN32)
// The running program's full path in the ANSI code page, however long it is;
// "" only if the system cannot tell.
std::string OwnProgramPath();
#endif
