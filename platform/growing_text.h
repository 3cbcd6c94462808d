// The texts the launcher builds and passes around: a command line, a path,
// a registry value, a message. std::string would do, but a lean program
// (lean_runtime/) links no C++ library, so each of its members would be
// compiled into the program: a few kilobytes for what needs a few hundred
// bytes. The member names are std::string's, so that the templates written
// for either (AppendDebuggerLine, AppendHex) take this one too.
#pragma once

#include <cstddef>
#include <utility>

// A text of Char on the heap that grows as it is appended to and always ends
// in a NUL. Memory comes from new[]: in a lean program, the error box when
// it runs out (lean_runtime/cxx_runtime_win.cc).
template <typename Char>
class GrowingText {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  GrowingText() = default;
  // Implicit, as std::string's: a literal passes for a text.
  // cppcheck-suppress noExplicitConstructor
  GrowingText(const Char* text) { append(text); }  // NOLINT
  GrowingText(const Char* text, std::size_t length) { append(text, length); }
  GrowingText(std::size_t count, Char c) { resize(count, c); }
  GrowingText(const GrowingText& other) { append(other); }
  GrowingText(GrowingText&& other) noexcept
      : text_(std::exchange(other.text_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowingText& operator=(const GrowingText& other) {
    if (this != &other) {
      clear();
      append(other);
    }
    return *this;
  }
  GrowingText& operator=(GrowingText&& other) noexcept {
    if (this != &other) {
      delete[] text_;
      text_ = std::exchange(other.text_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~GrowingText() { delete[] text_; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Writable up to size(); the NUL after it belongs to the text.
  Char* data() { return text_ ? text_ : const_cast<Char*>(&EmptyText); }
  const Char* data() const { return text_ ? text_ : &EmptyText; }
  const Char* c_str() const { return data(); }
  Char& operator[](std::size_t at) { return data()[at]; }
  const Char& operator[](std::size_t at) const { return data()[at]; }
  Char back() const { return data()[size_ - 1]; }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size_; }

  // text may lie within this text.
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
  void pop_back() { SetSize(size_ - 1); }
  void clear() {
    if (text_) SetSize(0);
  }
  // Longer: filled with c; shorter: cut.
  void resize(std::size_t size, Char c = Char());

  // The first c at or after from; npos when there is none.
  std::size_t find(Char c, std::size_t from = 0) const {
    for (std::size_t at = from; at < size_; ++at)
      if (text_[at] == c) return at;
    return npos;
  }
  // The last c; npos when there is none.
  std::size_t rfind(Char c) const {
    for (std::size_t at = size_; at > 0; --at)
      if (text_[at - 1] == c) return at - 1;
    return npos;
  }
  // At most count characters from at, which is at most size().
  GrowingText substr(std::size_t at, std::size_t count = npos) const {
    const std::size_t rest = size_ - at;
    return GrowingText(data() + at, count < rest ? count : rest);
  }

  friend bool operator==(const GrowingText& a, const GrowingText& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t at = 0; at < a.size_; ++at)
      if (a.text_[at] != b.text_[at]) return false;
    return true;
  }
  friend bool operator!=(const GrowingText& a, const GrowingText& b) {
    return !(a == b);
  }

 private:
  static std::size_t Length(const Char* text) {
    std::size_t length = 0;
    while (text[length]) ++length;
    return length;
  }

  // A buffer with room for size characters and the NUL that holds this
  // text: its own when that has room, else a new one that the caller makes
  // its own (Adopt) once it no longer needs the old.
  Char* Room(std::size_t size);
  void Adopt(Char* text);
  void SetSize(std::size_t size) {
    size_ = size;
    text_[size_] = Char();
  }

  // data() of a text never grown; never written, for it holds nothing.
  static constexpr Char EmptyText = Char();
  Char* text_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // characters, the NUL's room included
};

// Made once, in growing_text.cc.
extern template class GrowingText<char>;
extern template class GrowingText<wchar_t>;

using NarrowText = GrowingText<char>;   // in a code page
using WideText = GrowingText<wchar_t>;  // in UTF-16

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
