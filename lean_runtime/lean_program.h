// What a lean program (one made by add_lean_program, cmake/lean_program.cmake:
// start.exe, its test builds and the benchmark's yardsticks) needs in its
// sources.
#pragma once

// The program's entry, StartLauncher, named as the link gives it. The
// system calls it on a stack aligned to four bytes only, and nothing runs
// before it.
#if defined(__GNUC__)
#define LEAN_PROGRAM_ENTRY \
  extern "C" __attribute__((force_align_arg_pointer)) void WINAPI
#else
#define LEAN_PROGRAM_ENTRY extern "C" void WINAPI
#endif

// For a large zeroed buffer: with -fdata-sections GCC gives each zeroed
// variable a section of its own, which the PE linker stores in the file in
// full; in .bss it takes no room there.
#if defined(__GNUC__)
#define ZEROED_AT_LOAD __attribute__((section(".bss")))
#else
#define ZEROED_AT_LOAD
#endif
