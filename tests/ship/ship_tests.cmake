# Checks of the start.exe that is handed out.
set(ship_tests ${PROJECT_SOURCE_DIR}/tests/ship)
find_program(SHIP_PYTHON NAMES python3 REQUIRED)

# The checks read the image through pe_reader.py and the linker's map
# through link_map.py, each with tests of its own.
add_test(NAME pe_reader
  COMMAND ${SHIP_PYTHON} ${ship_tests}/pe_reader_test.py)
add_test(NAME xp_imports
  COMMAND ${SHIP_PYTHON} ${ship_tests}/check-xp-imports
          $<TARGET_FILE:start> ${PROJECT_SOURCE_DIR}/tools/xp-exports.txt)
add_test(NAME link_map
  COMMAND ${SHIP_PYTHON} ${ship_tests}/link_map_test.py)
# Every lean program's map, for the stand-ins each links; the benchmark's
# are there once `make bench` has built them.
set(lean_maps)
foreach(program IN ITEMS start_fallback_search error_report_probe
        delay_load_probe bench_baseline bench_job_baseline)
  list(APPEND lean_maps $<TARGET_FILE_DIR:${program}>/${program}.map)
endforeach()
add_test(NAME lean_build
  COMMAND ${SHIP_PYTHON} ${ship_tests}/check-lean-build
          $<TARGET_FILE:start> $<TARGET_FILE_DIR:start>/start.map ${lean_maps})
# The check itself, on copies of start.exe at its limit and a byte over,
# and on doctored images and maps, each with one fault it exists to find.
add_test(NAME lean_build_limit
  COMMAND ${SHIP_PYTHON} ${ship_tests}/check_lean_build_test.py
          $<TARGET_FILE:start> $<TARGET_FILE_DIR:start>/start.map)
add_test(NAME resources
  COMMAND ${SHIP_PYTHON} ${ship_tests}/check-resources
          $<TARGET_FILE:start> ${PROJECT_VERSION})
add_test(NAME reproducible_build
  COMMAND ${ship_tests}/check-reproducible ${PROJECT_SOURCE_DIR}
          ${CMAKE_TOOLCHAIN_FILE})
set_tests_properties(reproducible_build PROPERTIES TIMEOUT 300)

# Tests that run Windows programs each have a Wine prefix of their own
# (tools/lib/wine-env copies it fresh from the template), and their own scratch
# folder, so that they run side by side.
add_test(NAME error_address
  COMMAND ${ship_tests}/check-error-address $<TARGET_FILE:start>
          $<TARGET_FILE_DIR:start>/start.map)
set_tests_properties(error_address PROPERTIES TIMEOUT 120
  ENVIRONMENT LAUNCHER_WINE_PREFIX_NAME=ship_error_address)
add_test(NAME registry_rights
  COMMAND ${ship_tests}/check-registry-rights $<TARGET_FILE:start>)
set_tests_properties(registry_rights PROPERTIES TIMEOUT 120
  ENVIRONMENT LAUNCHER_WINE_PREFIX_NAME=ship_registry_rights)
add_test(NAME launch_calls
  COMMAND ${ship_tests}/check-launch-calls $<TARGET_FILE:start>
          $<TARGET_FILE:start_fallback_search>
          $<TARGET_FILE:stand_in_environment>)
set_tests_properties(launch_calls PROPERTIES TIMEOUT 180
  ENVIRONMENT LAUNCHER_WINE_PREFIX_NAME=ship_launch_calls)
add_test(NAME signing
  COMMAND ${ship_tests}/check-signing $<TARGET_FILE:start>
          $<TARGET_FILE:stand_in_environment>)
set_tests_properties(signing PROPERTIES TIMEOUT 180
  ENVIRONMENT LAUNCHER_WINE_PREFIX_NAME=ship_signing)

# The release zip that holds it.
include(${PROJECT_SOURCE_DIR}/tests/dist/dist_tests.cmake)
