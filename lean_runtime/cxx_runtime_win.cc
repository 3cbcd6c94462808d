// What the C++ library would otherwise link into a lean program for allocation
// and for the failures of its checks. The library's own versions throw, and
// a throw brings the unwinder, the terminate handler with its demangler and
// a printf engine: some 250 KB for an error that nothing catches. Here each
// of those failures ends where it arises, in the program's own report
// (ReportRuntimeFailure, program_hooks.h).
//
// Part of the lean runtime, which only lean programs link: test programs
// keep the library's throwing versions. The C++ library is not on a lean
// program's link line, so a call that needs a helper not defined here fails
// the link as an undefined reference (std::stoi, say: to
// std::__throw_invalid_argument, strtol and _imp___errno); the map check
// (tests/ship/check-lean-build) fails on anything that brings the exception
// runtime back some other way.
#include <windows.h>
#include <bits/functexcept.h>  // the library's own declarations of these

#include <cstddef>
#include <new>

#include "lean_runtime/program_hooks.h"

// From the process heap: aligned to 8 bytes in a 32-bit process, as
// -faligned-new=8 (cmake/lean_program.cmake) tells the compiler; a type that
// needs more fails the link, for there is no aligned operator new here.
void* operator new(std::size_t size) {
  if (void* memory = HeapAlloc(GetProcessHeap(), 0, size ? size : 1))
    return memory;
  ReportRuntimeFailure(RuntimeFailure::OutOfMemory);
}

// new T[n].
void* operator new[](std::size_t size) { return operator new(size); }

// delete.
void operator delete(void* memory) noexcept {
  if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

// delete[].
void operator delete[](void* memory) noexcept { operator delete(memory); }
// The sized forms, which C++14 and later call where the size is known.
void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  operator delete(memory);
}

// The library's helpers for its containers' failed checks. start.exe uses
// none of its containers and links none of these; the error report's probe
// links the one of std::array::at (tests/wine/error_report_probe_win.cc),
// and a lean program that used a vector or a string would link the others
// (lean_build lists what each lean program links).
namespace std {

// std::allocator, when asked for more elements than fit in memory.
void __throw_bad_alloc() { ReportRuntimeFailure(RuntimeFailure::OutOfMemory); }
// new T[n] with an n too large to count in bytes.
void __throw_bad_array_new_length() {
  ReportRuntimeFailure(RuntimeFailure::OutOfMemory);
}
// A container's growth past max_size(): memory that cannot be had.
void __throw_length_error(const char*) {
  ReportRuntimeFailure(RuntimeFailure::OutOfMemory);
}
// map::at and the like.
void __throw_out_of_range(const char*) {
  ReportRuntimeFailure(RuntimeFailure::RangeCheck);
}
// The position checks of the library's strings: at(), substr(), insert()...
void __throw_out_of_range_fmt(const char*, ...) {
  ReportRuntimeFailure(RuntimeFailure::RangeCheck);
}
// A string made from a null pointer.
void __throw_logic_error(const char*) {
  ReportRuntimeFailure(RuntimeFailure::RangeCheck);
}

}  // namespace std
