// Finds the environment through the machine-wide file-type association.
#pragma once

#include <cstdint>

#include "platform/registry_key.h"
#include "text/growing_text.h"

// The root OpenCommandKey is looked up under, the one place that chooses
// it: only the machine-wide association counts, a per-user one is never
// read.
inline constexpr RegistryRoot OpenCommandRoot = RegistryRoot::LocalMachine;

// The class the error box names for the lookup's fatal errors, and its
// messages, the value's name left empty. Kept exactly: those who support
// the machines search for them.
inline constexpr char RegistryErrorClass[] = "ERegistryException";
inline constexpr char FetchFailedMessage[] = "Failed to get data for ''";
inline constexpr char NotTextMessage[] = "Invalid data type for ''";

// What the lookup ended in, one outcome for each step that can end it, in
// the order of the steps.
enum class LookupOutcome {
  // The key did not open for the existence test, whatever the reason: it
  // counts as missing, and the notice is shown. SystemCode is that open's:
  // ERROR_FILE_NOT_FOUND for a missing key, ERROR_ACCESS_DENIED for one
  // whose rights are refused.
  KeyNotOpened,
  // The key passed the existence test but opened with none of the reading
  // rights. SystemCode is the last of those opens'.
  KeyNotReadable,
  // The query of the default value's type and size failed. SystemCode is
  // its code (ERROR_FILE_NOT_FOUND: the key has none).
  ValueNotReadable,
  // The query of the value's data failed: the error box, with
  // FetchFailedMessage. SystemCode is its code.
  FetchFailed,
  // The value is of a type that holds no text: the error box, with
  // NotTextMessage. ValueType is its type.
  ValueNotText,
  // Command holds the value's text, which may be empty.
  CommandRead,
};

// What ReadOpenCommand found: the outcome and what that outcome carries.
struct OpenCommandLookup {
  LookupOutcome Outcome = LookupOutcome::KeyNotOpened;
  // The system's code of the call that ended the lookup; 0 for
  // ValueNotText and CommandRead.
  long SystemCode = 0;
  std::uint32_t ValueType = 0;  // for ValueNotText; 0 otherwise
  // For CommandRead, the default value's text up to its first NUL,
  // references between percent signs unexpanded; "" otherwise, and for a
  // value of size 0.
  NarrowText Command;
};

// Reads the open command of OpenCommandKey under OpenCommandRoot, only ever
// with read rights, in the kept order: a key that will not open for the
// existence test, whatever the reason, counts as missing.
OpenCommandLookup ReadOpenCommand();
