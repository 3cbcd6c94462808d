// The product's texts to and from the C++ library's strings, and compared
// with them, for the tests and the fuzzers.
#pragma once

#include <string>

#include "text/growing_text.h"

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
