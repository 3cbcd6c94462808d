# A lean program links no C run-time and no C++ library: it starts at
# LeanProgramStart (LEAN_PROGRAM_ENTRY, lean_runtime/lean_program.h), takes
# what the compiler and the C++ library call from the lean runtime
# (lean_runtime/), and the rest from the system's import libraries.
# start.exe, its test builds and the benchmark's yardsticks are made so:
#
#   add_lean_program(NAME [WIN32] [EXCLUDE_FROM_ALL] SOURCES source...
#                    [LIBRARIES library...]
#                    [DELAY_LOAD dll... CALLERS library...])
#
# LIBRARIES are the program's own, built with product_flags. DELAY_LOAD
# names system DLLs that load on the first call into them, from the
# program's sources or from the CALLERS among its libraries
# (cmake/delay_load.cmake). Every one gets the linker's map, NAME.map
# beside it.
include(${CMAKE_CURRENT_LIST_DIR}/delay_load.cmake)

# The lean runtime's flags, all here. What a lean program compiles, its
# libraries and the runtime itself (lean_runtime/CMakeLists.txt) take them
# through product_flags.
target_compile_options(product_flags INTERFACE
  # Nothing unwinds through a lean program: no unwind tables (.eh_frame).
  -fno-asynchronous-unwind-tables
  # The runtime's operator new gives the heap's 8-byte alignment in a
  # 32-bit process: the compiler counts on no more, and asks for an
  # aligned new, which fails the link, where a type needs more.
  -faligned-new=8)
# Every library built with product_flags brings the runtime into a lean
# program after itself on the link line, where the linker still finds what
# the library calls.
target_link_libraries(product_flags INTERFACE
  $<$<BOOL:$<TARGET_PROPERTY:LEAN_PROGRAM>>:lean_runtime>)

set(lean_program_link_options
  # No C run-time start-up: nothing runs before the entry.
  -nostartfiles -Wl,--entry=_LeanProgramStart@0
  # No msvcrt, C++ library or mingw-w64 runtime unless named.
  -nodefaultlibs
  # Of the runtime, the strings and our libraries, only what a path calls.
  -Wl,--gc-sections
  # No link time in the image: the same bytes wherever it is built.
  -Wl,--no-insert-timestamp
  # Data taken from a DLL without dllimport would be auto-imported through
  # the C run-time's pseudo-relocator, which never runs here: such a
  # reference fails the link instead, as undefined.
  -Wl,--disable-auto-import
  $<$<NOT:$<CONFIG:Debug>>:-s>)

function(add_lean_program name)
  cmake_parse_arguments(PARSE_ARGV 1 lean "WIN32;EXCLUDE_FROM_ALL" ""
                        "SOURCES;LIBRARIES;DELAY_LOAD;CALLERS")
  set(kind)
  foreach(option IN ITEMS WIN32 EXCLUDE_FROM_ALL)
    if(lean_${option})
      list(APPEND kind ${option})
    endif()
  endforeach()
  add_executable(${name} ${kind} ${lean_SOURCES})
  set_target_properties(${name} PROPERTIES LEAN_PROGRAM ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The map, NAME.map beside the program, tells where every byte comes
  # from and which of the runtime's stand-ins it links (lean_build).
  target_link_options(${name} PRIVATE ${lean_program_link_options}
    -Wl,-Map=$<TARGET_FILE_DIR:${name}>/${name}.map)
  target_link_libraries(${name}
    PRIVATE ${lean_LIBRARIES} project_warnings product_flags)
  if(lean_DELAY_LOAD)
    delay_load(${name} LIBRARIES ${lean_DELAY_LOAD} CALLERS ${lean_CALLERS})
  endif()
  # libgcc for what the compiler may call (64-bit division, say).
  target_link_libraries(${name} PRIVATE gcc kernel32 advapi32)
endfunction()
