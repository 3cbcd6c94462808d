// A text of fixed capacity that lives wherever it is declared, for the paths
// that must not allocate: the error report after a fault or when memory ran
// out, and the debugger line's pieces. It always ends in a NUL; what does
// not fit is not added, and push_back says so, so that the caller decides.
#pragma once

#include <cstddef>

template <typename Char, std::size_t Capacity>
class FixedText {
 public:
  static_assert(Capacity > 0, "room for the closing NUL");

  // Appends c; returns false, and leaves the text as it was, when there is
  // no room for it.
  bool push_back(Char c) {
    if (length_ + 1 >= Capacity) return false;
    text_[length_++] = c;
    text_[length_] = Char();
    return true;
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
