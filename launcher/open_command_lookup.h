// Finds the environment through the machine-wide file-type association.
#pragma once

#include <utility>

#include "platform/growing_text.h"
#include "platform/registry_access.h"
#include "platform/registry_value.h"

struct OpenCommandLookup {
  bool KeyFound = false;  // OpenCommandKey opened for the existence test
  // The system's code of that open when it failed: ERROR_FILE_NOT_FOUND for
  // a missing key, ERROR_ACCESS_DENIED for one whose rights are refused; 0
  // when the key was found.
  long OpenError = 0;
  // Its default value's text. "" when the key is missing, when it passed the
  // existence test but opened for reading with none of the rights tried,
  // and when it has no default value or one of size 0.
  NarrowText Command;
};

// What the lookup's steps read, before a fatal outcome is reported.
struct OpenCommandRead {
  bool KeyFound = false;
  RegistryText Value;
};

// The lookup's steps: the existence test, then the key opened for reading,
// its default value read and the key closed. open(rights) opens
// OpenCommandKey under HKEY_LOCAL_MACHINE as OpenKeyForReading expects;
// readDefault(key) reads the default value of what open returned, also when
// that tests false.
template <typename OpenKey, typename ReadDefaultValue>
OpenCommandRead LookUpOpenCommand(OpenKey open, ReadDefaultValue readDefault) {
  OpenCommandRead read;
  if (!KeyOpensForExistenceTest(open)) return read;
  read.KeyFound = true;
  // Whether this open succeeds is not examined: a key that will not open
  // reads as no value.
  const auto key = OpenKeyForReading(open);
  read.Value = readDefault(key);
  return read;
}
