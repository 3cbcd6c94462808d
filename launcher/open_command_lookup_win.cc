#include "launcher/environment_contract.h"
#include "launcher/open_command_lookup.h"
#include "platform/registry.h"

OpenCommandLookup ReadOpenCommand() {
  OpenCommandLookup lookup;
  Registry registry(HKEY_LOCAL_MACHINE);
  if (!registry.KeyExists(OpenCommandKey)) return lookup;
  lookup.KeyFound = true;
  // A key that exists but will not open reads as an empty command.
  registry.OpenKeyReadOnly(OpenCommandKey);
  lookup.Command = registry.ReadString("");  // the default value
  registry.CloseKey();
  return lookup;
}
