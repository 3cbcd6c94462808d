// Texts between UTF-16 and the system's ANSI code page.
#pragma once

#include "text/growing_text.h"

// A UTF-16 text in the ANSI code page: the bytes the system's ANSI
// interfaces would give for it (near letters and default characters
// included), and whether those bytes spell every character exactly.
struct AnsiSpelling {
  NarrowText Text;
  bool Exact = false;
  // Only when not Exact: the same with the code page's default character
  // ('?', which no file name holds) for each character it lacks, never a
  // near one ('e' for an e acute, '/' for a full-width solidus).
  NarrowText Strict;
};
