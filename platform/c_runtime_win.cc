// The functions of the C library that the compiler and the C++ library call,
// for the launcher's programs, which link no C run-time. Plain loops: what
// they handle is a path or a command line, never much.
//
// Built with -ffreestanding (CMakeLists.txt) and, below, without
// loop-pattern distribution, so that the compiler never turns a loop here
// into a call to the very function it is in.
#include <cstddef>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-loop-distribute-patterns")
#endif

extern "C" {

void* memcpy(void* target, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(target);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count--) *to++ = *from++;
  return target;
}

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

void* memset(void* target, int value, std::size_t count) {
  auto* to = static_cast<unsigned char*>(target);
  while (count--) *to++ = static_cast<unsigned char>(value);
  return target;
}

int memcmp(const void* first, const void* second, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(first);
  const auto* b = static_cast<const unsigned char*>(second);
  for (; count; --count, ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

void* memchr(const void* text, int value, std::size_t count) {
  const auto* at = static_cast<const unsigned char*>(text);
  for (; count; --count, ++at)
    if (*at == static_cast<unsigned char>(value))
      return const_cast<unsigned char*>(at);
  return nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length]) ++length;
  return length;
}

std::size_t wcslen(const wchar_t* text) {
  std::size_t length = 0;
  while (text[length]) ++length;
  return length;
}

}  // extern "C"
