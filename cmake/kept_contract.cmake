# The tests' own spelling of the kept facts (tests/contract/kept_contract.txt),
# apart from the product's: made at build time into the C++ tests' header
# (the kept_contract library) and run-tests.cmd's batch file, kept_contract.cmd
# beside the test programs. The product never reads either.
find_program(KEPT_CONTRACT_PYTHON NAMES python3 REQUIRED)
set(kept_contract_source ${PROJECT_SOURCE_DIR}/tests/contract/kept_contract.txt)
set(kept_contract_maker ${PROJECT_SOURCE_DIR}/tests/contract/kept_contract.py)
set(kept_contract_dir ${PROJECT_BINARY_DIR}/generated/kept_contract)
set(kept_contract_header ${kept_contract_dir}/tests/kept_contract.h)
set(KEPT_CONTRACT_CMD ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/kept_contract.cmd)
file(MAKE_DIRECTORY ${kept_contract_dir}/tests)
add_custom_command(OUTPUT ${kept_contract_header} ${KEPT_CONTRACT_CMD}
  COMMAND ${KEPT_CONTRACT_PYTHON} ${kept_contract_maker} header
          ${kept_contract_header}
  COMMAND ${KEPT_CONTRACT_PYTHON} ${kept_contract_maker} cmd
          ${KEPT_CONTRACT_CMD}
  DEPENDS ${kept_contract_source} ${kept_contract_maker}
  COMMENT "Making the tests' kept facts from tests/contract/kept_contract.txt"
  VERBATIM)
add_custom_target(kept_contract_files ALL
  DEPENDS ${kept_contract_header} ${KEPT_CONTRACT_CMD})
add_library(kept_contract INTERFACE)
target_include_directories(kept_contract INTERFACE ${kept_contract_dir})
add_dependencies(kept_contract kept_contract_files)
