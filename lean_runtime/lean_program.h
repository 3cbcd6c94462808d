// What a lean program (one made by add_lean_program, cmake/lean_program.cmake:
// start.exe, its test builds and the benchmark's yardsticks) needs in its
// sources.
#pragma once

// The program's entry, LeanProgramStart, named as the link gives it. The
// system calls it on a stack aligned to four bytes only, and nothing runs
// before it.
#if defined(__GNUC__)
#define LEAN_PROGRAM_ENTRY \
  extern "C" __attribute__((force_align_arg_pointer)) void WINAPI
#else
#define LEAN_PROGRAM_ENTRY extern "C" void WINAPI
#endif

// For every variable that starts as zeros: with -fdata-sections GCC puts
// each in a .data section of its own, which the PE linker stores in the
// file; in .bss it takes no room there, and a program without other
// writable data has no .data section at all (512 bytes of file).
#if defined(__GNUC__)
#define ZEROED_AT_LOAD __attribute__((section(".bss")))
#else
#define ZEROED_AT_LOAD
#endif
