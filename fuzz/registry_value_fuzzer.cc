// Any value, changed or not between the size query and the fetch, read in
// two steps: the outcome and the error box's message are the ones worked out
// here from the value alone, the text never holds a NUL, and no read goes
// past what the fetch returned.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/registry_value.h"
#include "tests/support/fake_registry_value.h"
#include "tests/support/growing_text_std.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::uint32_t AnyType(FuzzedDataProvider& input) {
  // Mostly the registry's own types, text types among them.
  return input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(
                                   RegistryTypeNone, RegistryTypeQword)
                             : input.ConsumeIntegral<std::uint32_t>();
}

bool HoldsText(std::uint32_t type) {
  return type == RegistryTypeString || type == RegistryTypeExpandString;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  FakeRegistryValue value;
  value.Exists = input.ConsumeBool();
  value.Type = AnyType(input);
  value.Data = input.ConsumeRandomLengthString();
  if (input.ConsumeBool()) value.ExistsAtFetch = input.ConsumeBool();
  if (input.ConsumeBool()) value.TypeAtFetch = AnyType(input);
  if (input.ConsumeBool())
    value.DataAtFetch = input.ConsumeRemainingBytesAsString();
  const bool asked = value.Exists && !value.Data.empty();
  const std::size_t askedSize = value.Data.size();

  const RegistryText read =
      DecodeValueText(ReadValueInTwoSteps(std::ref(value)));
  const NarrowText error = RegistryErrorMessage(read.Outcome, "");
  Check(error.empty() == !IsRegistryError(read.Outcome));
  if (read.Outcome != RegistryTextOutcome::Text) Check(read.Text.empty());

  if (!asked) {
    Check(read.Outcome == RegistryTextOutcome::Absent && value.Queries == 1);
    return 0;
  }
  Check(value.Queries == 2);
  // value now holds what the fetch saw.
  if (!value.Exists || value.Data.size() > askedSize) {
    Check(read.Outcome == RegistryTextOutcome::FetchFailed);
    Check(error == "Failed to get data for ''");
  } else if (!HoldsText(value.Type)) {
    Check(read.Outcome == RegistryTextOutcome::NotText);
    Check(error == "Invalid data type for ''");
  } else {
    Check(read.Outcome == RegistryTextOutcome::Text);
    Check(read.Text.find('\0') == NarrowText::npos);
    const std::string text = value.Data.substr(0, value.Data.find('\0'));
    Check(read.Text == ToGrowing(text));
  }
  return 0;
}
