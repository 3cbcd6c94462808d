# The release zip: `make dist` builds the target `dist`, which packs
# start.exe, the guides and the licences with tools/pack-dist. The project
# version names the zip and fills the guides, as it fills the version
# resource. Signing comes from the SIGN_* variables of the environment the
# target is built in (make dist passes those of make sign). make dist ends
# with the note written here: which download page the zip names, and
# plainly when that is an example that leads nowhere (on stderr too, when
# it is).
find_program(DIST_PYTHON NAMES python3 REQUIRED)
set(LAUNCHER_DIST_DIR "${PROJECT_BINARY_DIR}/dist" CACHE PATH
    "Folder that make dist writes the release zip to")

# The reserved names that tools/build-release refuses for a release: a zip
# for such a host is named orlavin-start-<version>-example.zip, so that it
# cannot pass for a release, and make dist warns of it on stderr too.
string(REGEX REPLACE ":[0-9]+$" "" dist_host_name "${LAUNCHER_DOWNLOAD_HOST}")
string(TOLOWER "${dist_host_name}" dist_host_name)
set(dist_example_host OFF)
set(dist_example_flag "")
if(dist_host_name MATCHES "(^|\\.)example\\.(org|com|net)$"
   OR dist_host_name MATCHES "(^|\\.)(example|test|invalid|localhost)$")
  set(dist_example_host ON)
  set(dist_example_flag --example-host)
  set(LAUNCHER_DIST_ZIP_NAME "orlavin-start-${PROJECT_VERSION}-example.zip")
else()
  set(LAUNCHER_DIST_ZIP_NAME "orlavin-start-${PROJECT_VERSION}.zip")
endif()

# The packer's command line, writing to out_dir; the tests pack with it too.
function(dist_pack_command out out_dir)
  set(${out}
    ${DIST_PYTHON} ${PROJECT_SOURCE_DIR}/tools/pack-dist
    --version ${PROJECT_VERSION}
    --download-host ${LAUNCHER_DOWNLOAD_HOST}
    --program $<TARGET_FILE:start>
    --source-dir ${PROJECT_SOURCE_DIR}
    --out-dir ${out_dir}
    ${dist_example_flag}
    ${ARGN}
    PARENT_SCOPE)
endfunction()

dist_pack_command(pack_release ${LAUNCHER_DIST_DIR} --sign-from-environment)
# From the top of the tree, where make runs: a relative SIGN_CERT or
# SIGN_PASSWORD_FILE means there what it means to make sign.
add_custom_target(dist
  COMMAND ${pack_release}
  DEPENDS start
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Packing ${LAUNCHER_DIST_ZIP_NAME}"
  VERBATIM)

set(dist_zip_path "${LAUNCHER_DIST_DIR}/${LAUNCHER_DIST_ZIP_NAME}")
if(dist_example_host)
  string(CONCAT dist_note "NOT FOR RELEASE: ${dist_zip_path} names the "
    "example host ${LAUNCHER_DOWNLOAD_HOST}, which leads nowhere "
    "(tools/build-release packs for the host in LAUNCHER_DOWNLOAD_HOST)\n")
else()
  string(CONCAT dist_note "${dist_zip_path} names the download page "
    "http://${LAUNCHER_DOWNLOAD_HOST}/programs/view/\n")
endif()
file(WRITE "${PROJECT_BINARY_DIR}/dist-note.txt" "${dist_note}")
