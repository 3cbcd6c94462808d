// The functions of the C library that a lean program needs, for it links no
// C run-time. lean_runtime/CMakeLists.txt builds this file so that the
// compiler never turns the loop here into a call to the very function it
// is in.
//
// GCC may also call memcpy, memmove, memset and memcmp of its own accord
// (a copy or a zeroing of a large object); no lean program does today
// (lean_build lists what each one links), so none is defined here: a change
// that makes GCC call one fails the link as an undefined reference, and
// the function then comes here, with a test in a lean program.
#include <cstddef>

extern "C" {

// GCC's own for a loop that counts up to a NUL: GrowingText's Length, in
// start.exe and every lean program that uses the texts.
std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length]) ++length;
  return length;
}

}  // extern "C"
