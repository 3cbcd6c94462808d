#include "launcher/open_command_lookup.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "launcher/environment_contract.h"
#include "platform/registry_key.h"

namespace {

// Kept exactly: a key that will not open with them counts as missing, and
// the notice is shown.
constexpr std::uint32_t KeyExistenceRights =
    RegistryQueryValue | RegistryEnumerateSubKeys | RegistryReadControl;

// Kept exactly: the first opens every key a user may read as a whole, the
// second every key that passed the existence test, the third one whose
// rights were narrowed to reading values between the two opens.
constexpr std::uint32_t KeyReadingRights[] = {RegistryRead, KeyExistenceRights,
                                              RegistryQueryValue};

// The error box's messages, the value's name left empty. Kept exactly:
// those who support the machines search for them.
constexpr char FetchFailedMessage[] = "Failed to get data for ''";
constexpr char NotTextMessage[] = "Invalid data type for ''";

// No value, or one of size 0, is no text whatever its type; a failed fetch
// is told before the type is looked at.
void TakeValue(RegistryValueRead value, OpenCommandLookup& lookup) {
  if (value.SizeQuery != RegistrySuccess || value.Size == 0) return;
  if (value.DataQuery != RegistrySuccess ||
      (value.Type != RegistryTypeString &&
       value.Type != RegistryTypeExpandString)) {
    lookup.RegistryError = value.DataQuery != RegistrySuccess
                               ? FetchFailedMessage
                               : NotTextMessage;
    lookup.RegistryErrorCode = value.DataQuery;
    return;
  }
  const std::size_t nul = value.Data.find('\0');
  if (nul != NarrowText::npos) value.Data.resize(nul);
  lookup.Command = std::move(value.Data);
}

}  // namespace

OpenCommandLookup ReadOpenCommand() {
  OpenCommandLookup lookup;
  RegistryKey key;
  lookup.OpenError =
      key.Open(RegistryRoot::LocalMachine, OpenCommandKey, KeyExistenceRights);
  if (lookup.OpenError != RegistrySuccess) return lookup;
  lookup.KeyFound = true;
  key.Close();
  // The first of them that the key opens with: any_of stops there. A key
  // that opens with none of them reads as no value.
  const bool opened =
      std::any_of(std::begin(KeyReadingRights), std::end(KeyReadingRights),
                  [&key](std::uint32_t rights) {
                    return key.Open(RegistryRoot::LocalMachine, OpenCommandKey,
                                    rights) == RegistrySuccess;
                  });
  if (opened) TakeValue(key.ReadDefaultValue(), lookup);
  return lookup;
}
