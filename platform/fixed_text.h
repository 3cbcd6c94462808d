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
  void clear() {
    length_ = 0;
    text_[0] = Char();
  }

  const Char* c_str() const { return text_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

 private:
  Char text_[Capacity] = {};
  std::size_t length_ = 0;
};
