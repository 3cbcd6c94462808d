# Delay-loading for the mingw-w64 build: a DLL named here is loaded on the
# first call into it, not when the program starts. GNU ld has no
# /DELAYLOAD, so dlltool makes a delay-import library from a .def written
# from the system's import library, and the lean runtime's
# __delayLoadHelper2 (lean_runtime/delay_load_win.cc) loads the DLL and
# fills in the slot on that first call; it takes the descriptors dlltool
# writes and no others. Nothing of libmingwex is linked for it.
#
#   delay_load(TARGET LIBRARIES name... CALLERS target...)
#
# TARGET links the delay-import libraries ahead of the ordinary ones, and
# the helper after them. Its own sources and those of the CALLERS (the
# static libraries it links that call into these DLLs) see the functions
# declared without dllimport: ld
# drops an import stub that only its __imp_ slot refers to, and a delayed
# slot must point at its stub until the DLL is loaded.
#
# Run with -P to write one .def:
#   cmake -DNM=... -DIMPORT_LIBRARY=... -DDLL=... -DDEF=... -P delay_load.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${NM}" --defined-only "${IMPORT_LIBRARY}"
                  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  # Every function has a stub "_Name@N" (or "_Name" for cdecl); data
  # exports have none and cannot be delay-loaded.
  string(REGEX MATCHALL "[0-9a-f]+ T _[^\r\n]+" stubs "${symbols}")
  list(TRANSFORM stubs REPLACE "^[0-9a-f]+ T _" "")
  list(REMOVE_DUPLICATES stubs)
  list(SORT stubs)
  if(NOT stubs)
    message(FATAL_ERROR "no functions in ${IMPORT_LIBRARY}")
  endif()
  list(JOIN stubs "\n" exports)
  file(WRITE "${DEF}" "LIBRARY ${DLL}\nEXPORTS\n${exports}\n")
  return()
endif()

find_program(DELAY_LOAD_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(DELAY_LOAD_NM NAMES i686-w64-mingw32-nm REQUIRED)
set(delay_load_script ${CMAKE_CURRENT_LIST_FILE})

function(delay_load target)
  cmake_parse_arguments(PARSE_ARGV 1 delay "" "" "LIBRARIES;CALLERS")
  # One folder for the whole build: each archive is made once.
  set(folder ${PROJECT_BINARY_DIR}/delay_load)
  file(MAKE_DIRECTORY ${folder})
  foreach(library IN LISTS delay_LIBRARIES)
    find_library(delay_import_${library} NAMES lib${library}.a REQUIRED)
    set(import_library ${delay_import_${library}})
    set(def ${folder}/${library}.def)
    set(archive ${folder}/lib${library}_delay.a)
    list(APPEND archives ${archive})
    string(TOUPPER "_${library}_" without_dllimport)
    list(APPEND definitions ${without_dllimport})
    # Made once for every target that delay-loads the library.
    if(TARGET delay_load_${library})
      continue()
    endif()
    add_custom_command(OUTPUT ${archive}
      COMMAND ${CMAKE_COMMAND} -DNM=${DELAY_LOAD_NM}
              -DIMPORT_LIBRARY=${import_library} -DDLL=${library}.dll
              -DDEF=${def} -P ${delay_load_script}
      COMMAND ${DELAY_LOAD_DLLTOOL} --kill-at --input-def ${def}
              --dllname ${library}.dll --output-delaylib ${archive}
      # The DLL's handle, zero until it loads, is dlltool's only .data: in
      # .bss it takes no room in the file (see ZEROED_AT_LOAD).
      COMMAND ${CMAKE_OBJCOPY} --rename-section .data=.bss,alloc ${archive}
      DEPENDS ${import_library} ${delay_load_script}
      WORKING_DIRECTORY ${folder}
      COMMENT "Making the delay-import library of ${library}.dll"
      VERBATIM)
    add_custom_target(delay_load_${library} DEPENDS ${archive})
  endforeach()
  foreach(library IN LISTS delay_LIBRARIES)
    add_dependencies(${target} delay_load_${library})
  endforeach()
  target_link_libraries(${target} PRIVATE ${archives} delay_load_helper)
  foreach(compiled IN ITEMS ${target} ${delay_CALLERS})
    get_target_property(defined ${compiled} COMPILE_DEFINITIONS)
    foreach(definition IN LISTS definitions)
      if(NOT definition IN_LIST defined)
        target_compile_definitions(${compiled} PRIVATE ${definition})
      endif()
    endforeach()
  endforeach()
endfunction()
