#include "launcher/environment_contract.h"
#include "launcher/open_command_lookup.h"
#include "platform/error_report.h"
#include "platform/registry.h"

OpenCommandLookup ReadOpenCommand() {
  const auto open = [](std::uint32_t rights) {
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, OpenCommandKey, rights);
  };
  const auto readDefault = [](const UniqueHkey& key) {
    return ReadDefaultValueText(key.get());
  };
  OpenCommandRead read = LookUpOpenCommand(open, readDefault);
  // Raised here, so that the box gives an address in the lookup.
  if (IsRegistryError(read.Value.Outcome))
    ReportError(RegistryErrorClass,
                RegistryErrorMessage(read.Value.Outcome, "").c_str());
  return {read.KeyFound, std::move(read.Value.Text)};
}
