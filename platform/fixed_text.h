// A text of fixed capacity that lives wherever it is declared, for the paths
// that must not allocate: the error report after a fault or when memory ran
// out. What does not fit is dropped; the text always ends in a NUL.
#pragma once

#include <cstddef>

template <typename Char, std::size_t Capacity>
class FixedText {
 public:
  static_assert(Capacity > 0, "room for the closing NUL");

  void push_back(Char c) {
    if (length_ + 1 < Capacity) text_[length_++] = c;
    text_[length_] = Char();
  }
  // ASCII text into a text of any character type.
  void Append(const char* ascii) {
    while (*ascii) push_back(static_cast<Char>(*ascii++));
  }
  void Append(const Char* text, std::size_t length) {
    for (std::size_t at = 0; at < length; ++at) push_back(text[at]);
  }
  void clear() {
    length_ = 0;
    text_[0] = Char();
  }

  const Char* c_str() const { return text_; }
  Char* data() { return text_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  Char back() const { return text_[length_ - 1]; }
  static constexpr std::size_t capacity() { return Capacity - 1; }

 private:
  Char text_[Capacity] = {};
  std::size_t length_ = 0;
};
