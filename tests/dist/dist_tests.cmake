# Checks of the release zip, included with the ship checks. The zip is
# packed for the tests into a folder of their own, by the command make dist
# runs but never signed, so a signed zip of make dist is never replaced.
set(dist_tests ${PROJECT_SOURCE_DIR}/tests/dist)
set(dist_check_dir ${CMAKE_CURRENT_BINARY_DIR}/dist)
set(dist_check_zip ${dist_check_dir}/${LAUNCHER_DIST_ZIP_NAME})

add_test(NAME pack_dist COMMAND ${SHIP_PYTHON} ${dist_tests}/pack_dist_test.py)
add_test(NAME dist_build_release
  COMMAND ${SHIP_PYTHON} ${dist_tests}/build_release_test.py)
add_test(NAME dist_check_release_version
  COMMAND ${SHIP_PYTHON} ${dist_tests}/check_release_version_test.py)
add_test(NAME dist_guide_checks
  COMMAND ${SHIP_PYTHON} ${dist_tests}/guide_checks_test.py)

dist_pack_command(pack_for_tests ${dist_check_dir})
add_test(NAME dist_package COMMAND ${pack_for_tests})
set_tests_properties(dist_package PROPERTIES FIXTURES_SETUP dist_zip)

add_test(NAME dist_contents
  COMMAND ${SHIP_PYTHON} ${dist_tests}/check-dist ${dist_check_zip}
          $<TARGET_FILE:start> ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
set_tests_properties(dist_contents PROPERTIES FIXTURES_REQUIRED dist_zip)

# check-dist itself fails on a copy of that zip with one fault in it.
add_test(NAME dist_contents_faults
  COMMAND ${SHIP_PYTHON} ${dist_tests}/check_dist_test.py ${dist_check_zip}
          $<TARGET_FILE:start> ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
set_tests_properties(dist_contents_faults PROPERTIES
  FIXTURES_REQUIRED dist_zip)

add_test(NAME dist_unpackers
  COMMAND ${dist_tests}/check-dist-unpackers ${dist_check_zip})
set_tests_properties(dist_unpackers PROPERTIES FIXTURES_REQUIRED dist_zip)

add_test(NAME dist_reproducible
  COMMAND ${dist_tests}/check-dist-reproducible ${PROJECT_SOURCE_DIR}
          ${PROJECT_VERSION})
set_tests_properties(dist_reproducible PROPERTIES TIMEOUT 300)

add_test(NAME dist_course_under_wine
  COMMAND ${dist_tests}/check-dist-wine ${dist_check_zip}
          $<TARGET_FILE:stand_in_environment>)
set_tests_properties(dist_course_under_wine PROPERTIES
  FIXTURES_REQUIRED dist_zip TIMEOUT 180
  ENVIRONMENT LAUNCHER_WINE_PREFIX_NAME=dist_course_under_wine)
