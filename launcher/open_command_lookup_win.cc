/*
 * Supplies LookUpOpenCommand with real registry calls for opening and reading, then either reports
 * its fatal outcome or returns the result.
 */
#include "launcher/open_command_lookup_win.h"

#include <utility>

#include "launcher/environment_contract.h"
#include "platform/error_report_win.h"
#include "platform/registry_win.h"

OpenCommandRead LookUpOpenCommandInRegistry(LONG* openError) {
  // Each open is handed the same openError, so a later one can replace an earlier code.
  const auto open = [openError](std::uint32_t rights) {
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, OpenCommandKey, rights,
                           openError);
  };
  const auto readDefault = [](const UniqueHkey& key) {
    return ReadDefaultValueText(key.get());
  };
  return LookUpOpenCommand(open, readDefault);
}

OpenCommandLookup ReadOpenCommand() {
  LONG openError = ERROR_SUCCESS;
  OpenCommandRead read = LookUpOpenCommandInRegistry(&openError);
  // Raised here, so that the box gives an address in the lookup.
  if (IsRegistryError(read.Value.Outcome))
    ReportError(RegistryErrorClass,
                RegistryErrorMessage(read.Value.Outcome, "").c_str());
  // Once the key is found, openError may hold the code of a later open, so 0 is returned instead.
  return {read.KeyFound, read.KeyFound ? 0 : openError,
          std::move(read.Value.Text)};
}
