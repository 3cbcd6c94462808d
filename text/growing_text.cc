#include "text/growing_text.h"

#include <cstring>
#include <utility>

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    Adopt(std::exchange(other.bytes_, nullptr));
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

TextBuffer::~TextBuffer() { delete[] bytes_; }

void TextBuffer::AppendUnits(const void* units, std::size_t count,
                             std::size_t unitBytes) {
  if (count == 0) return;
  unsigned char* const room = Room(size_ + count, unitBytes);
  // Past the old units, so never over the ones appended.
  std::memcpy(room + size_ * unitBytes, units, count * unitBytes);
  Adopt(room);  // only now, for units may lie in the old buffer
  SetSize(size_ + count, unitBytes);
}

void TextBuffer::ResizeUnits(std::size_t size, const void* fill,
                             std::size_t unitBytes) {
  if (!bytes_ && size == 0) return;
  Adopt(Room(size, unitBytes));
  for (std::size_t at = size_; at < size; ++at)
    std::memcpy(bytes_ + at * unitBytes, fill, unitBytes);
  SetSize(size, unitBytes);
}

void TextBuffer::SetSize(std::size_t size, std::size_t unitBytes) {
  size_ = size;
  std::memset(bytes_ + size * unitBytes, 0, unitBytes);
}

unsigned char* TextBuffer::Room(std::size_t size, std::size_t unitBytes) {
  if (bytes_ && size < capacity_) return bytes_;
  // A size no heap can hold, or whose room cannot be counted, asks for all
  // of memory: that fails as running out of memory does.
  const std::size_t most = static_cast<std::size_t>(-1) / unitBytes;
  std::size_t capacity = size < most / 2 ? size + 1 : most;
  // At least double, so that appending one at a time stays linear.
  if (capacity < 2 * capacity_ && capacity_ < most / 4)
    capacity = 2 * capacity_;
  unsigned char* const room = new unsigned char[capacity * unitBytes];
  if (bytes_) std::memcpy(room, bytes_, size_ * unitBytes);
  capacity_ = capacity;
  return room;
}

void TextBuffer::Adopt(unsigned char* bytes) {
  if (bytes == bytes_) return;
  delete[] bytes_;
  bytes_ = bytes;
}

template <typename Char>
Char* GrowingText<Char>::data() {
  return bytes_ ? reinterpret_cast<Char*>(bytes_)
                : const_cast<Char*>(&EmptyText);
}

template <typename Char>
const Char* GrowingText<Char>::data() const {
  return bytes_ ? reinterpret_cast<const Char*>(bytes_) : &EmptyText;
}

template <typename Char>
GrowingText<Char>& GrowingText<Char>::append(const Char* text,
                                             std::size_t length) {
  AppendUnits(text, length, sizeof(Char));
  return *this;
}

template <typename Char>
std::size_t GrowingText<Char>::find(Char c, std::size_t from) const {
  const Char* const text = data();
  for (std::size_t at = from; at < size_; ++at)
    if (text[at] == c) return at;
  return npos;
}

template <typename Char>
std::size_t GrowingText<Char>::rfind(Char c) const {
  const Char* const text = data();
  for (std::size_t at = size_; at > 0; --at)
    if (text[at - 1] == c) return at - 1;
  return npos;
}

// Every member once, here; a program keeps only those it calls.
template class GrowingText<char>;
template class GrowingText<wchar_t>;
