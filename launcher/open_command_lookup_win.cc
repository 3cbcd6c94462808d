#include "launcher/environment_contract.h"
#include "launcher/open_command_lookup.h"
#include "platform/error_report.h"
#include "platform/registry.h"

OpenCommandLookup ReadOpenCommand() {
  // The code of the last open, which is the existence test's when that
  // fails.
  LONG openError = ERROR_SUCCESS;
  const auto open = [&openError](std::uint32_t rights) {
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, OpenCommandKey, rights,
                           &openError);
  };
  const auto readDefault = [](const UniqueHkey& key) {
    return ReadDefaultValueText(key.get());
  };
  OpenCommandRead read = LookUpOpenCommand(open, readDefault);
  // Raised here, so that the box gives an address in the lookup.
  if (IsRegistryError(read.Value.Outcome))
    ReportError(RegistryErrorClass,
                RegistryErrorMessage(read.Value.Outcome, "").c_str());
  return {read.KeyFound, read.KeyFound ? 0 : openError,
          std::move(read.Value.Text)};
}
