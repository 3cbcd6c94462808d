#include "platform/growing_text.h"

template <typename Char>
GrowingText<Char>& GrowingText<Char>::append(const Char* text,
                                             std::size_t length) {
  if (length == 0) return *this;
  Char* const room = Room(size_ + length);
  for (std::size_t at = 0; at < length; ++at) room[size_ + at] = text[at];
  Adopt(room);  // only now, for text may lie in the old buffer
  SetSize(size_ + length);
  return *this;
}

template <typename Char>
void GrowingText<Char>::resize(std::size_t size, Char c) {
  if (!text_ && size == 0) return;
  Adopt(Room(size));
  for (std::size_t at = size_; at < size; ++at) text_[at] = c;
  SetSize(size);
}

template <typename Char>
Char* GrowingText<Char>::Room(std::size_t size) {
  if (text_ && size < capacity_) return text_;
  // A size no heap can hold, or whose room cannot be counted, asks for all
  // of memory: that fails as running out of memory does.
  constexpr std::size_t Largest = npos / sizeof(Char) / 2;
  std::size_t capacity = size < Largest ? size + 1 : npos / sizeof(Char);
  // At least double, so that appending one at a time stays linear.
  if (capacity < 2 * capacity_ && 2 * capacity_ < Largest)
    capacity = 2 * capacity_;
  Char* const room = new Char[capacity];
  if (text_)
    for (std::size_t at = 0; at < size_; ++at) room[at] = text_[at];
  capacity_ = capacity;
  return room;
}

template <typename Char>
void GrowingText<Char>::Adopt(Char* text) {
  if (text == text_) return;
  delete[] text_;
  text_ = text;
}

// Every member once, here; a program keeps only those it calls.
template class GrowingText<char>;
template class GrowingText<wchar_t>;
