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

// Joins texts, as std::string's operator+ does, for a test's expected
// values; the product builds its texts by appending.
template <typename Char>
GrowingText<Char> operator+(GrowingText<Char> text, const Char* more) {
  text.append(more);
  return text;
}
template <typename Char>
GrowingText<Char> operator+(GrowingText<Char> text,
                            const GrowingText<Char>& more) {
  text.append(more);
  return text;
}
template <typename Char>
GrowingText<Char> operator+(const Char* text, const GrowingText<Char>& more) {
  GrowingText<Char> joined(text);
  joined.append(more);
  return joined;
}
