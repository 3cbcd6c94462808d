// Any default value, as the two queries of it may return it: the outcome
// and the command are the ones worked out here from the value alone, the
// command never holds a NUL, and no read goes past what the fetch returned.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "launcher/open_command_lookup.h"
#include "tests/kept_contract.h"
#include "tests/support/fake_registry_key.h"
#include "tests/support/growing_text_std.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr std::uint32_t ExistenceTest = KeptKeyExistenceRights;
constexpr std::uint32_t QwordType = 11;  // the registry's highest

std::uint32_t AnyType(FuzzedDataProvider& input) {
  // Mostly the registry's own types, text types among them.
  return input.ConsumeBool()
             ? input.ConsumeIntegralInRange<std::uint32_t>(0, QwordType)
             : input.ConsumeIntegral<std::uint32_t>();
}

long AnyCode(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? RegistrySuccess : input.ConsumeIntegral<long>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  FakeRegistry& registry = TheFakeRegistry();
  registry = FakeRegistry();
  FakeKey& key = registry.Keys[RegistryRoot::LocalMachine];
  key.GrantedAtFirst = key.GrantedAfter = {ExistenceTest};
  RegistryValueRead& value = key.Value;
  value.SizeQueryCode = AnyCode(input);
  value.Type = AnyType(input);
  value.DataQueryCode = AnyCode(input);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  value.Size = static_cast<std::uint32_t>(bytes.size());
  value.Data = ToGrowing(bytes);

  const OpenCommandLookup lookup = ReadOpenCommand();
  Check(registry.KeysHeld == 0);
  if (lookup.Outcome != LookupOutcome::CommandRead)
    Check(lookup.Command.empty());
  if (value.SizeQueryCode != RegistrySuccess) {
    Check(lookup.Outcome == LookupOutcome::ValueNotReadable &&
          lookup.SystemCode == value.SizeQueryCode);
  } else if (bytes.empty()) {
    Check(lookup.Outcome == LookupOutcome::CommandRead &&
          lookup.Command.empty());
  } else if (value.DataQueryCode != RegistrySuccess) {
    Check(lookup.Outcome == LookupOutcome::FetchFailed &&
          lookup.SystemCode == value.DataQueryCode);
  } else if (value.Type != 1 && value.Type != 2) {
    Check(lookup.Outcome == LookupOutcome::ValueNotText &&
          lookup.SystemCode == RegistrySuccess &&
          lookup.ValueType == value.Type);
  } else {
    Check(lookup.Outcome == LookupOutcome::CommandRead);
    Check(lookup.Command.find('\0') == NarrowText::npos);
    Check(lookup.Command == ToGrowing(bytes.substr(0, bytes.find('\0'))));
  }
  return 0;
}
