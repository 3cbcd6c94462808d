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

// Takes the outcome of a read of the default value into lookup. No value,
// or one of size 0, is no text whatever its type; a failed fetch is told
// before the type is looked at.
void TakeValue(RegistryValueRead value, OpenCommandLookup& lookup) {
  lookup.SystemCode = value.SizeQueryCode;
  if (value.SizeQueryCode != RegistrySuccess) {
    lookup.Outcome = LookupOutcome::ValueNotReadable;
    return;
  }
  lookup.Outcome = LookupOutcome::CommandRead;
  if (value.Size == 0) return;
  lookup.SystemCode = value.DataQueryCode;
  if (value.DataQueryCode != RegistrySuccess) {
    lookup.Outcome = LookupOutcome::FetchFailed;
    return;
  }
  if (value.Type != RegistryTypeString &&
      value.Type != RegistryTypeExpandString) {
    lookup.Outcome = LookupOutcome::ValueNotText;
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
  lookup.SystemCode =
      key.Open(OpenCommandRoot, OpenCommandKey, KeyExistenceRights);
  if (lookup.SystemCode != RegistrySuccess) return lookup;
  key.Close();
  // The first of them that the key opens with; the code of the last is
  // kept when it opens with none.
  lookup.Outcome = LookupOutcome::KeyNotReadable;
  for (const std::uint32_t rights : KeyReadingRights) {
    lookup.SystemCode = key.Open(OpenCommandRoot, OpenCommandKey, rights);
    if (lookup.SystemCode == RegistrySuccess) {
      TakeValue(key.ReadDefaultValue(), lookup);
      break;
    }
  }
  return lookup;
}
