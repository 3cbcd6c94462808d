// The functions of the C library that a lean program needs, for it links no
// C run-time. Plain loops: what they handle is a path or a command line,
// never much. lean_runtime/CMakeLists.txt builds this file so that the
// compiler never turns a loop here into a call to the very function it is
// in.
#include <cstddef>

extern "C" {

// GCC calls memcpy, memmove, memset and memcmp itself, freestanding or not.
// Its copies of a large object, and TextBuffer's (platform/growing_text.h).
void* memcpy(void* target, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(target);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count--) *to++ = *from++;
  return target;
}

// Its moves of bytes that may overlap.
void* memmove(void* target, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(target);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to < from) {
    while (count--) *to++ = *from++;
  } else {
    while (count--) to[count] = from[count];
  }
  return target;
}

// Its zeroing of a large object ({}), and TextBuffer's closing NUL.
void* memset(void* target, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(target);
  while (count--) *to++ = static_cast<unsigned char>(value);
  return target;
}

// Its comparisons of blocks of bytes.
int memcmp(const void* first, const void* second, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(first);
  const auto* b = static_cast<const unsigned char*>(second);
  for (; count; --count, ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

// GCC's own for a loop that counts up to a NUL (GrowingText's Length).
std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length]) ++length;
  return length;
}

}  // extern "C"
