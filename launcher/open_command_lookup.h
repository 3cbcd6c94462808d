// Finds the environment through the machine-wide file-type association.
#pragma once

#include "platform/growing_text.h"

struct OpenCommandLookup {
  bool KeyFound = false;  // OpenCommandKey opened for the existence test
  // The system's code of that open when it failed: ERROR_FILE_NOT_FOUND for
  // a missing key, ERROR_ACCESS_DENIED for one whose rights are refused; 0
  // when the key was found.
  long OpenError = 0;
  // Its default value's text up to the first NUL, references between
  // percent signs unexpanded. "" when the key is missing, when it passed
  // the existence test but opened for reading with none of the rights
  // tried, when it has no default value or one of size 0, and when
  // RegistryError is set.
  NarrowText Command;
  // When the value ends the program in the error box (RegistryErrorClass):
  // the box's message, kept exactly; null otherwise.
  const char* RegistryError = nullptr;
  // With it, the system's code of the query of the data: its failure, or
  // ERROR_SUCCESS for a value that holds no text.
  long RegistryErrorCode = 0;
};

// Reads the open command of OpenCommandKey under HKEY_LOCAL_MACHINE, only
// ever with read rights, in the kept order: a key that will not open for
// the existence test, whatever the reason, counts as missing.
OpenCommandLookup ReadOpenCommand();
