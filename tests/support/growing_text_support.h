// The product's texts in GoogleTest's checks: compared with the C++
// library's strings, and printed as those are when a check fails.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/growing_text_std.h"
#include "text/growing_text.h"

// Quoted and escaped, as GoogleTest prints a std::basic_string.
template <typename Char>
void PrintTo(const GrowingText<Char>& text, std::ostream* out) {
  *out << testing::PrintToString(ToStd(text));
}
