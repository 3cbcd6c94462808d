# Checks of the start.exe that is handed out.
set(ship_tests ${PROJECT_SOURCE_DIR}/tests/ship)
find_program(SHIP_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)

add_test(NAME xp_imports
  COMMAND ${ship_tests}/check-xp-imports ${SHIP_OBJDUMP}
          $<TARGET_FILE:start> ${PROJECT_SOURCE_DIR}/tools/xp-exports.txt)
add_test(NAME resources
  COMMAND ${ship_tests}/check-resources ${CMAKE_RC_COMPILER}
          $<TARGET_FILE:start> ${PROJECT_VERSION})
add_test(NAME reproducible_build
  COMMAND ${ship_tests}/check-reproducible ${PROJECT_SOURCE_DIR}
          ${CMAKE_TOOLCHAIN_FILE})
set_tests_properties(reproducible_build PROPERTIES TIMEOUT 300)

# Tests that run Windows programs share the Wine prefix and its registry.
add_test(NAME signing
  COMMAND ${ship_tests}/check-signing $<TARGET_FILE:start>
          $<TARGET_FILE:stand_in_environment>)
set_tests_properties(signing PROPERTIES RESOURCE_LOCK wine-prefix TIMEOUT 180)
