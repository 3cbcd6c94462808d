// What the C++ library would otherwise link into start.exe for allocation
// and for the failures of its checks. The library's own versions throw, and
// a throw brings the unwinder, the terminate handler with its demangler and
// a printf engine: some 250 KB for an error that nothing catches. Here each
// of those failures ends in the error box, where it arises.
//
// Linked into the launcher's programs alone, never into a library: test
// programs keep the library's throwing versions. A reference to any helper
// of the library's that is not defined here pulls the library's own file of
// helpers in, and the link then fails on the ones defined twice; the map
// check (tests/ship/check-link-map) catches anything else that brings the
// exception runtime back.
#include <windows.h>

#include <cstddef>
#include <new>
#include <string>

#include "platform/error_report.h"

// The strings are made here, without exceptions, instead of coming from the
// library's own instances, which were compiled with them.
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;

namespace {

constexpr char OutOfMemoryMessage[] = "Out of memory";
constexpr char RangeErrorMessage[] = "Range check error";

}  // namespace

void* operator new(std::size_t size) {
  if (void* memory = HeapAlloc(GetProcessHeap(), 0, size ? size : 1))
    return memory;
  ReportError(OutOfMemoryErrorClass, OutOfMemoryMessage);
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* memory) noexcept {
  if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  operator delete(memory);
}

namespace std {

void __throw_bad_alloc() {
  ReportError(OutOfMemoryErrorClass, OutOfMemoryMessage);
}
void __throw_bad_array_new_length() {
  ReportError(OutOfMemoryErrorClass, OutOfMemoryMessage);
}
// A text longer than the library can hold is memory that cannot be had.
void __throw_length_error(const char*) {
  ReportError(OutOfMemoryErrorClass, OutOfMemoryMessage);
}
void __throw_out_of_range(const char*) {
  ReportError(RangeErrorClass, RangeErrorMessage);
}
void __throw_out_of_range_fmt(const char*, ...) {
  ReportError(RangeErrorClass, RangeErrorMessage);
}
void __throw_logic_error(const char*) {
  ReportError(RangeErrorClass, RangeErrorMessage);
}

}  // namespace std
