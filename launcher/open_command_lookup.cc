#include "launcher/open_command_lookup.h"

#include <cstdint>
#include <utility>

#include "launcher/environment_contract.h"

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
  lookup.SizeQueryError = value.SizeQueryCode;
  if (value.SizeQueryCode != RegistrySuccess || value.Size == 0) return;
  if (value.DataQueryCode != RegistrySuccess) {
    lookup.RegistryErrorMessage = FetchFailedMessage;
    lookup.FetchError = value.DataQueryCode;
    return;
  }
  if (value.Type != RegistryTypeString &&
      value.Type != RegistryTypeExpandString) {
    lookup.RegistryErrorMessage = NotTextMessage;
    lookup.ValueType = value.Type;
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
      key.Open(OpenCommandRoot, OpenCommandKey, KeyExistenceRights);
  if (lookup.OpenError != RegistrySuccess) return lookup;
  lookup.KeyFound = true;
  key.Close();
  // The first of them that the key opens with; the code of the last is
  // kept when it opens with none.
  for (const std::uint32_t rights : KeyReadingRights) {
    lookup.ReadOpenError = key.Open(OpenCommandRoot, OpenCommandKey, rights);
    if (lookup.ReadOpenError == RegistrySuccess) {
      TakeValue(key.ReadDefaultValue(), lookup);
      break;
    }
  }
  return lookup;
}
