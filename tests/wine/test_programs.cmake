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

# A program that ends in the error box as start.exe can, built and linked
# as start.exe is: a lean program with the same platform library, the same
# resources and the same delay-loaded windowing libraries, through the same
# hook; its map places the out-of-memory box's address (tests/ship).
add_lean_program(error_report_probe WIN32 MAP
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/error_report_probe_win.cc
          ${LAUNCHER_RESOURCES}
  LIBRARIES platform_win
  DELAY_LOAD user32 gdi32 comctl32 CALLERS platform_win)
