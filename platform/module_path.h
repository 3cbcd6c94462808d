// Paths of the running program.
#pragma once

#include "text/growing_text.h"

// The part of path after its last backslash.
template <typename Text>
Text FileNameOf(const Text& path) {
  return path.substr(path.rfind('\\') + 1);  // npos + 1 is 0
}

// The same within a NUL-terminated path, for what may not allocate.
template <typename Char>
const Char* FileNameIn(const Char* path) {
  const Char* name = path;
  for (; *path; ++path)
    if (*path == '\\') name = path + 1;
  return name;
}
