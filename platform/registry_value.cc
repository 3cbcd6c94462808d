#include "platform/registry_value.h"

RegistryText DecodeValueText(const RegistryValueRead& read) {
  if (!read.Found || read.Size == 0) return {};
  if (!read.Fetched) return {RegistryTextOutcome::FetchFailed, NarrowText()};
  if (read.Type != RegistryTypeString && read.Type != RegistryTypeExpandString)
    return {RegistryTextOutcome::NotText, NarrowText()};
  return {RegistryTextOutcome::Text, read.Data.substr(0, read.Data.find('\0'))};
}

NarrowText RegistryErrorMessage(RegistryTextOutcome outcome,
                                const NarrowText& valueName) {
  const char* const before =
      outcome == RegistryTextOutcome::FetchFailed ? "Failed to get data for '"
      : outcome == RegistryTextOutcome::NotText   ? "Invalid data type for '"
                                                  : nullptr;
  if (!before) return NarrowText();
  return before + valueName + "'";
}
