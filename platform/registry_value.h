// The portable half of the registry accessor: turning what the two queries of
// a value returned into its text, or into the accessor's error.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/growing_text.h"

// The registry's value types, by the numbers it stores; the first two hold
// text. Checked against the system's names where those are known.
inline constexpr std::uint32_t RegistryTypeNone = 0;
inline constexpr std::uint32_t RegistryTypeString = 1;
inline constexpr std::uint32_t RegistryTypeExpandString = 2;
inline constexpr std::uint32_t RegistryTypeBinary = 3;
inline constexpr std::uint32_t RegistryTypeDword = 4;
inline constexpr std::uint32_t RegistryTypeMultiString = 7;
inline constexpr std::uint32_t RegistryTypeQword = 11;  // the highest

// The class the error box names for the accessor's one failure. Kept
// exactly: those who support the machines search for it.
inline constexpr char RegistryErrorClass[] = "ERegistryException";

// What the size query and, when the size was not zero, the data query of one
// value returned.
struct RegistryValueRead {
  bool Found = false;  // the size query succeeded
  std::uint32_t Type = 0;
  std::uint32_t Size = 0;
  bool Fetched = false;  // the data query succeeded
  NarrowText Data;       // the bytes the data query returned
};

// Asks for the value's type and size, then, when the size is not zero, for
// its data in a buffer of that size. query(type, data, size) is one query
// of the value: with data null it asks for type and size only; otherwise it
// fills up to size bytes of data, sets size to the data's size and fails
// when they do not fit. Returns whether it succeeded.
template <typename ValueQuery>
RegistryValueRead ReadValueInTwoSteps(ValueQuery query) {
  RegistryValueRead read;
  read.Found = query(read.Type, nullptr, read.Size);
  if (!read.Found || read.Size == 0) return read;
  read.Data.resize(read.Size);
  std::uint32_t size = read.Size;
  read.Fetched = query(read.Type, read.Data.data(), size);
  // The value may have changed since the size was asked for; a fetch that
  // failed may report the size it would have needed.
  read.Data.resize(std::min(size, read.Size));
  return read;
}

enum class RegistryTextOutcome {
  Absent,       // no value, or one of size 0 whatever its type: no text
  Text,         // text of REG_SZ or REG_EXPAND_SZ, possibly empty
  FetchFailed,  // the data could not be fetched: a fatal error
  NotText,      // the value holds another type: a fatal error
};

struct RegistryText {
  RegistryTextOutcome Outcome = RegistryTextOutcome::Absent;
  NarrowText Text;  // "" unless Outcome is Text
};

// The value's text: absent when it is absent or of size 0, whatever its
// type; a failed fetch before a type that holds no text; otherwise the data
// up to its first NUL, references between percent signs unexpanded.
RegistryText DecodeValueText(RegistryValueRead read);

// Whether outcome ends the program in the error box.
inline bool IsRegistryError(RegistryTextOutcome outcome) {
  return outcome == RegistryTextOutcome::FetchFailed ||
         outcome == RegistryTextOutcome::NotText;
}

// The error box's message for a fatal outcome: "Failed to get data for
// '<valueName>'" or "Invalid data type for '<valueName>'"; kept exactly.
// "" for the others.
NarrowText RegistryErrorMessage(RegistryTextOutcome outcome,
                                const char* valueName);
