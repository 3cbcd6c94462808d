/*
 * Sorts the result of a value's two queries into text or an outcome, and words the outcomes that
 * are errors.
 */
#include "platform/registry_value.h"

#include <utility>

RegistryText DecodeValueText(RegistryValueRead read) {
  if (!read.Found || read.Size == 0) return {};
  if (!read.Fetched) return {RegistryTextOutcome::FetchFailed, NarrowText()};
  if (read.Type != RegistryTypeString && read.Type != RegistryTypeExpandString)
    return {RegistryTextOutcome::NotText, NarrowText()};
  // Stored text often counts its closing NUL: four bytes "abc\0" become "abc". Data without a NUL
  // is kept whole, and a lone NUL gives empty text, still with the outcome Text.
  const std::size_t nul = read.Data.find('\0');
  if (nul != NarrowText::npos) read.Data.resize(nul);
  return {RegistryTextOutcome::Text, std::move(read.Data)};
}

NarrowText RegistryErrorMessage(RegistryTextOutcome outcome,
                                const char* valueName) {
  const char* const before =
      outcome == RegistryTextOutcome::FetchFailed ? "Failed to get data for '"
      : outcome == RegistryTextOutcome::NotText   ? "Invalid data type for '"
                                                  : nullptr;
  if (!before) return NarrowText();
  NarrowText message(before);
  message.append(valueName).append("'");
  return message;
}
