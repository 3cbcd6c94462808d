# The programs and the DLL that the Wine tests run besides start.exe's
# builds: made in the build of start.exe, by its compiler, into its folder
# (LAUNCHER_PRODUCT_DIR of the test build). Included from tests/.

# A DLL that leaves a file where it is loaded, planted under system DLLs'
# names.
add_library(planted_library SHARED
  ${CMAKE_CURRENT_LIST_DIR}/planted_library_win.cc)
set_target_properties(planted_library PROPERTIES PREFIX "")
target_include_directories(planted_library PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(planted_library PRIVATE -s)
target_link_libraries(planted_library PRIVATE project_warnings)

# start.exe as it runs where the folder has no short name: from a volume
# that makes none (GetShortPathNameW gives the path back), and where the
# call fails ("").
foreach(answer IN ITEMS unchanged failing)
  add_lean_program(start_short_path_${answer} WIN32
    SOURCES ${PROJECT_SOURCE_DIR}/launcher/launch_sequence_win.cc
            ${CMAKE_CURRENT_LIST_DIR}/short_path_answer_win.cc
            ${LAUNCHER_RESOURCES}
    LIBRARIES launcher_core registry_key_win platform_win
    DELAY_LOAD user32 gdi32 comctl32 CALLERS platform_win)
endforeach()
target_compile_definitions(start_short_path_failing
  PRIVATE LAUNCHER_SHORT_PATH_FAILS)

# A program that ends in the error box as start.exe can, built and linked
# as start.exe is: a lean program with the same platform library, the same
# resources and the same delay-loaded windowing libraries, through the same
# hook; its map places the out-of-memory box's address (tests/ship).
add_lean_program(error_report_probe WIN32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/error_report_probe_win.cc
          ${LAUNCHER_RESOURCES}
  LIBRARIES platform_win
  DELAY_LOAD user32 gdi32 comctl32 CALLERS platform_win)
# The same with a platform library that finds no SetThreadStackGuarantee,
# as on XP.
list(TRANSFORM platform_win_sources PREPEND ${PROJECT_SOURCE_DIR}/
     OUTPUT_VARIABLE platform_sources)
add_library(platform_win_without_stack_guarantee STATIC ${platform_sources})
target_compile_definitions(platform_win_without_stack_guarantee
  PUBLIC LAUNCHER_WITHOUT_STACK_GUARANTEE)
target_link_libraries(platform_win_without_stack_guarantee
  PUBLIC platform_core comctl32 PRIVATE project_warnings product_flags)
add_lean_program(error_report_probe_without_stack_guarantee WIN32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/error_report_probe_win.cc
          ${LAUNCHER_RESOURCES}
  LIBRARIES platform_win_without_stack_guarantee
  DELAY_LOAD user32 gdi32 comctl32
  CALLERS platform_win_without_stack_guarantee)

# A program that calls into a small DLL of its own through start.exe's
# delay-load helper: the functions in another order than the DLL's, one by
# ordinal, one the DLL lacks, and one of a DLL that is not there.
add_library(delay_load_target SHARED
  ${CMAKE_CURRENT_LIST_DIR}/delay_load_target_win.cc
  ${CMAKE_CURRENT_LIST_DIR}/delay_load_target.def)
set_target_properties(delay_load_target PROPERTIES PREFIX "")
target_link_options(delay_load_target PRIVATE -s)
target_link_libraries(delay_load_target PRIVATE project_warnings)
set(delay_load_probe_imports)
foreach(imports IN ITEMS imports absent)
  set(archive ${CMAKE_CURRENT_BINARY_DIR}/libdelay_load_${imports}.a)
  set(def ${CMAKE_CURRENT_LIST_DIR}/delay_load_${imports}.def)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${DELAY_LOAD_DLLTOOL} --input-def ${def} --output-delaylib
            ${archive}
    DEPENDS ${def}
    COMMENT "Making the delay-import library delay_load_${imports}"
    VERBATIM)
  list(APPEND delay_load_probe_imports ${archive})
endforeach()
add_custom_target(delay_load_probe_imports DEPENDS ${delay_load_probe_imports})
add_lean_program(delay_load_probe WIN32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/delay_load_probe_win.cc
          ${LAUNCHER_RESOURCES}
  LIBRARIES platform_win ${delay_load_probe_imports}
  DELAY_LOAD user32 gdi32 comctl32 CALLERS platform_win)
add_dependencies(delay_load_probe delay_load_probe_imports delay_load_target)
