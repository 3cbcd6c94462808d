// The product's texts beside the C++ library's strings, for tests: to and
// from std::basic_string, compared with one, and printed when a check fails.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/growing_text.h"

template <typename Char>
std::basic_string<Char> ToStd(const GrowingText<Char>& text) {
  return std::basic_string<Char>(text.data(), text.size());
}

template <typename Char>
GrowingText<Char> ToGrowing(const std::basic_string<Char>& text) {
  return GrowingText<Char>(text.data(), text.size());
}

template <typename Char>
bool operator==(const GrowingText<Char>& a, const std::basic_string<Char>& b) {
  return ToStd(a) == b;
}
template <typename Char>
bool operator==(const std::basic_string<Char>& a, const GrowingText<Char>& b) {
  return a == ToStd(b);
}
template <typename Char>
bool operator!=(const GrowingText<Char>& a, const std::basic_string<Char>& b) {
  return !(a == b);
}

// GoogleTest prints a failed check's texts through this, as it prints the
// C++ library's strings: quoted and escaped.
template <typename Char>
void PrintTo(const GrowingText<Char>& text, std::ostream* out) {
  *out << testing::PrintToString(ToStd(text));
}
