// The texts the launcher builds and passes around: a command line, a path,
// a registry value, a message. std::string would do, but a lean program
// (lean_runtime/) links no C++ library, so each of its members would be
// compiled into the program: a few kilobytes for what needs a few hundred
// bytes. The member names are std::string's, so that code and tests
// written for the one read the same for the other.
#pragma once

#include <cstddef>

// What a GrowingText holds, whatever the width of its characters, so that
// the code that grows, fills and frees one is in a program once. Memory
// comes from new[]: in a lean program, the error box when it runs out
// (lean_runtime/cxx_runtime_win.cc).
class TextBuffer {
 protected:
  TextBuffer() = default;
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  // Appends count units of unitBytes bytes each; units may lie within this
  // buffer.
  void AppendUnits(const void* units, std::size_t count, std::size_t unitBytes);
  // Makes the text size units long: filled with copies of the unit at fill
  // when longer, cut when shorter.
  void ResizeUnits(std::size_t size, const void* fill, std::size_t unitBytes);
  // Cuts the text to size units and ends them in a NUL unit; needs a
  // buffer.
  void SetSize(std::size_t size, std::size_t unitBytes);

  unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;      // in units
  std::size_t capacity_ = 0;  // in units, the NUL's room included

 private:
  // Returns a buffer with room for size units and the NUL that holds what
  // this one does: this one when it has room, else a new one that Adopt makes
  // this buffer's once nothing more is read from the old.
  unsigned char* Room(std::size_t size, std::size_t unitBytes);
  void Adopt(unsigned char* bytes);
};

// A text of Char on the heap that grows as it is appended to and always ends
// in a NUL.
template <typename Char>
class GrowingText : private TextBuffer {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  GrowingText() = default;
  // Implicit, as std::string's: a literal passes for a text.
  // cppcheck-suppress noExplicitConstructor
  GrowingText(const Char* text) { append(text); }  // NOLINT
  GrowingText(const Char* text, std::size_t length) { append(text, length); }
  GrowingText(std::size_t count, Char c) { resize(count, c); }
  GrowingText(const GrowingText& other) : TextBuffer() { append(other); }
  GrowingText(GrowingText&& other) noexcept = default;
  GrowingText& operator=(const GrowingText& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  GrowingText& operator=(GrowingText&& other) noexcept = default;
  ~GrowingText() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Returns the characters, writable up to size(); the NUL after them
  // belongs to the text. Not inline: one call is smaller than the test at
  // every use.
  Char* data();
  const Char* data() const;
  const Char* c_str() const { return data(); }
  Char& operator[](std::size_t at) { return data()[at]; }
  const Char& operator[](std::size_t at) const { return data()[at]; }
  Char back() const { return data()[size_ - 1]; }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size_; }

  // Appends text, which may lie within this text.
  GrowingText& append(const Char* text, std::size_t length);
  GrowingText& append(const Char* text) { return append(text, Length(text)); }
  GrowingText& append(const GrowingText& text) {
    return append(text.data(), text.size());
  }
  GrowingText& operator+=(const Char* text) { return append(text); }
  GrowingText& operator+=(const GrowingText& text) { return append(text); }
  GrowingText& operator+=(Char c) {
    push_back(c);
    return *this;
  }
  void push_back(Char c) { append(&c, 1); }
  void pop_back() { SetSize(size_ - 1, sizeof(Char)); }
  void clear() {
    if (bytes_) SetSize(0, sizeof(Char));
  }
  // Makes the text size characters long: filled with c when longer, cut
  // when shorter.
  void resize(std::size_t size, Char c = Char()) {
    ResizeUnits(size, &c, sizeof(Char));
  }

  // Returns the offset of the first c at or after from; npos when there is
  // none.
  std::size_t find(Char c, std::size_t from = 0) const;
  // Returns the offset of the last c; npos when there is none.
  std::size_t rfind(Char c) const;
  // Returns at most count characters from at, which is at most size().
  GrowingText substr(std::size_t at, std::size_t count = npos) const {
    const std::size_t rest = size_ - at;
    return GrowingText(data() + at, count < rest ? count : rest);
  }

  friend bool operator==(const GrowingText& a, const GrowingText& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t at = 0; at < a.size_; ++at)
      if (a[at] != b[at]) return false;
    return true;
  }

 private:
  static std::size_t Length(const Char* text) {
    std::size_t length = 0;
    while (text[length]) ++length;
    return length;
  }

  // data() of a text never grown; never written, for it holds nothing.
  static constexpr Char EmptyText = Char();
};

// Made once, in growing_text.cc.
extern template class GrowingText<char>;
extern template class GrowingText<wchar_t>;

using NarrowText = GrowingText<char>;   // in a code page
using WideText = GrowingText<wchar_t>;  // in UTF-16
