// The command line after the program's own name, as the stand-in environment
// and the benchmark's bare yardstick read it.
#pragma once

// Returns the text of line after its first item, the program name, quoted or
// not, and the blanks or tabs that follow it.
inline const char* ArgumentsAfterProgram(const char* line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const bool quoted = *line == '"';
  if (quoted) ++line;
  while (*line && (quoted ? *line != '"' : !blank(*line))) ++line;
  if (quoted && *line) ++line;
  while (blank(*line)) ++line;
  return line;
}
