// Finds the environment through the machine-wide file-type association.
#pragma once

#include <cstdint>

#include "platform/registry_key.h"
#include "text/growing_text.h"

// The root OpenCommandKey is looked up under, the one place that chooses
// it: only the machine-wide association counts, a per-user one is never
// read.
inline constexpr RegistryRoot OpenCommandRoot = RegistryRoot::LocalMachine;

// The class the error box names for the lookup's fatal errors. Kept
// exactly: those who support the machines search for it.
inline constexpr char RegistryErrorClass[] = "ERegistryException";

struct OpenCommandLookup {
  bool KeyFound = false;  // OpenCommandKey opened for the existence test
  // The system's code of that open when it failed: ERROR_FILE_NOT_FOUND for
  // a missing key, ERROR_ACCESS_DENIED for one whose rights are refused; 0
  // when the key was found.
  long OpenError = 0;
  // The code of the last of the reading opens when the key, found, opened
  // with none of the rights tried; 0 when one of them opened it.
  long ReadOpenError = 0;
  // The code of the query of the default value's type and size when it
  // failed (ERROR_FILE_NOT_FOUND: the key has none); 0 otherwise.
  long SizeQueryError = 0;
  // Its default value's text up to the first NUL, references between
  // percent signs unexpanded. "" when the key is missing, when either code
  // above is set, when the value has size 0, and when RegistryErrorMessage
  // is set.
  NarrowText Command;
  // When the value ends the program in the error box (RegistryErrorClass):
  // the box's message, kept exactly; null otherwise.
  const char* RegistryErrorMessage = nullptr;
  // With it, the code of the query of the data when that failed; 0 for a
  // value that holds no text, whose type ValueType then is.
  long FetchError = 0;
  std::uint32_t ValueType = 0;
};

// Reads the open command of OpenCommandKey under OpenCommandRoot, only ever
// with read rights, in the kept order: a key that will not open for the
// existence test, whatever the reason, counts as missing.
OpenCommandLookup ReadOpenCommand();
