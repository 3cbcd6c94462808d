# What makes start.exe fit to hand out: its manifest and version resource, a
# small release build that comes out byte-identical wherever the tree lies,
# and the checks of all that. Included from the Windows half of the build.

# The posix-thread runtime would link winpthreads in: imports XP lacks,
# thread control the launcher never uses (its one other thread comes from
# CreateThread), and a licence notice to carry.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v
                ERROR_VARIABLE compiler_version OUTPUT_QUIET)
if(NOT compiler_version MATCHES "Thread model: win32")
  message(FATAL_ERROR "start.exe is built by the win32-thread mingw-w64 "
          "compiler (cmake/mingw-i686.cmake), not ${CMAKE_CXX_COMPILER}")
endif()

# Size-oriented release unless the builder asks for another kind.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING
      "Build type; the Windows build defaults to MinSizeRel" FORCE)
endif()
string(APPEND CMAKE_CXX_FLAGS_MINSIZEREL " -ffunction-sections -fdata-sections")
# Data aligned as its type needs, not to 32 bytes for vector loads that
# nothing here makes: a string's padding would take room in the image.
string(APPEND CMAKE_CXX_FLAGS " -malign-data=abi")

# No build folder or source folder in the objects, no link time in the
# image, archives without dates or owners. The flags go to a shell as they
# stand, so each folder is quoted: it may hold blanks, quotes, & or (.
function(ship_prefix_map_flag out folder)
  string(REPLACE "'" "'\\''" folder "${folder}")
  set(${out} "'-ffile-prefix-map=${folder}/='" PARENT_SCOPE)
endfunction()
ship_prefix_map_flag(source_map "${PROJECT_SOURCE_DIR}")
ship_prefix_map_flag(binary_map "${PROJECT_BINARY_DIR}")
string(APPEND CMAKE_CXX_FLAGS " ${source_map} ${binary_map}")
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")

# Resources: the manifest and the version, from the project's version.
enable_language(RC)
set(LAUNCHER_COMPANY_NAME "Course author" CACHE STRING
    "CompanyName in start.exe's version resource")
set(LAUNCHER_COPYRIGHT "Copyright (C) the course author" CACHE STRING
    "LegalCopyright in start.exe's version resource")
set(LAUNCHER_ICON "" CACHE FILEPATH
    "Icon (.ico) for start.exe; none when empty")

function(ship_rc_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\"\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR}
    ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK} 0 0 0 0)
list(SUBLIST version_parts 0 4 version_parts)
foreach(part IN LISTS version_parts)
  if(part STREQUAL "")
    set(part 0)
  endif()
  list(APPEND version_numbers ${part})
endforeach()
list(JOIN version_numbers "," LAUNCHER_VERSION_COMMAS)
list(JOIN version_numbers "." LAUNCHER_VERSION_QUAD)

ship_rc_string(LAUNCHER_RC_COMPANY "${LAUNCHER_COMPANY_NAME}")
ship_rc_string(LAUNCHER_RC_COPYRIGHT "${LAUNCHER_COPYRIGHT}")
ship_rc_string(LAUNCHER_RC_DESCRIPTION
  "Opens the course project in Orlavin 2000")
ship_rc_string(LAUNCHER_RC_PRODUCT "Orlavin 2000 course launcher")

set(resource_dir ${PROJECT_BINARY_DIR}/resources)
set(LAUNCHER_MANIFEST_FILE ${resource_dir}/start.manifest)
# Without its comments and the blanks between elements, which Windows
# never reads: 400 bytes less in the image.
file(READ resources/start.manifest.in manifest)
string(REGEX REPLACE "<!--[^>]*-->" "" manifest "${manifest}")
string(REGEX REPLACE ">[ \t\r\n]+<" "><" manifest "${manifest}")
string(STRIP "${manifest}" manifest)
file(CONFIGURE OUTPUT ${LAUNCHER_MANIFEST_FILE} CONTENT "${manifest}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  resources/start.manifest.in)
set(resource_inputs ${LAUNCHER_MANIFEST_FILE})
set(LAUNCHER_ICON_LINE "")
if(LAUNCHER_ICON)
  get_filename_component(icon "${LAUNCHER_ICON}" ABSOLUTE)
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "LAUNCHER_ICON names no file: '${LAUNCHER_ICON}'")
  endif()
  ship_rc_string(rc_icon "${icon}")
  set(LAUNCHER_ICON_LINE "1 ICON \"${rc_icon}\"")
  list(APPEND resource_inputs ${icon})
endif()
configure_file(resources/start.rc.in ${resource_dir}/start.rc @ONLY)
set_source_files_properties(${resource_dir}/start.rc PROPERTIES
  OBJECT_DEPENDS "${resource_inputs}")
# For each program that carries them: start.exe and its test builds.
set(LAUNCHER_RESOURCES ${resource_dir}/start.rc)
