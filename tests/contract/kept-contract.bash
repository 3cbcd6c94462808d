# shellcheck shell=bash
# Sourced: the tests' own spelling of the kept facts
# (tests/contract/kept_contract.txt) as shell variables, each fact's name in
# small letters split at its words with kept_ before it (OpenCommandKey:
# kept_open_command_key), as tests/contract/kept_contract.py names them, and
# the forms made of them:
#   kept_file_type_key        the key of the file type (above Shell\...)
#   kept_open_command_key_name, kept_file_type_key_name
#                             those keys with the root before them, as reg
#                             and the debugger line name them
#   kept_open_command_root_handle
#                             the root's predefined handle in hex, as
#                             Wine's traces give it
# Needs nothing but bash, for the runs that have no build and no Python.
# shellcheck disable=SC2034  # used where sourced
kept_contract_file=$(dirname "${BASH_SOURCE[0]}")/kept_contract.txt

kept_contract_read() {
  local name value
  kept_open_command_root="" kept_open_command_key="" kept_project_file_name=""
  kept_launch_switches="" kept_key_existence_rights="" kept_key_reading_rights=""
  kept_exit_code_environment_ended="" kept_exit_code_fatal_error=""
  kept_exit_code_not_started="" kept_download_page_address=""
  kept_download_host_pattern="" kept_reserved_host_pattern=""
  while read -r name value; do
    case $name in
      "" | "#"*) ;;
      OpenCommandRoot) kept_open_command_root=$value ;;
      OpenCommandKey) kept_open_command_key=$value ;;
      ProjectFileName) kept_project_file_name=$value ;;
      LaunchSwitches) kept_launch_switches=$value ;;
      KeyExistenceRights) kept_key_existence_rights=$value ;;
      KeyReadingRights) kept_key_reading_rights=$value ;;
      ExitCodeEnvironmentEnded) kept_exit_code_environment_ended=$value ;;
      ExitCodeFatalError) kept_exit_code_fatal_error=$value ;;
      ExitCodeNotStarted) kept_exit_code_not_started=$value ;;
      DownloadPageAddress) kept_download_page_address=$value ;;
      DownloadHostPattern) kept_download_host_pattern=$value ;;
      ReservedHostPattern) kept_reserved_host_pattern=$value ;;
      *) echo "$kept_contract_file: $name: no such fact" >&2; return 1 ;;
    esac
  done <"$kept_contract_file" || return 1
  for name in "${!kept_@}"; do
    [[ -n ${!name} ]] || { echo "$kept_contract_file: lacks ${name#kept_}" >&2; return 1; }
  done
  kept_file_type_key=${kept_open_command_key%%\\Shell\\*}
  kept_open_command_key_name=$kept_open_command_root\\${kept_open_command_key%\\}
  kept_file_type_key_name=$kept_open_command_root\\$kept_file_type_key
  case $kept_open_command_root in
    HKLM) kept_open_command_root_handle=80000002 ;;
    HKCU) kept_open_command_root_handle=80000001 ;;
    *) return 1 ;;
  esac
}
kept_contract_read || {
  echo "cannot read the tests' kept facts from $kept_contract_file" >&2
  return 1
}
