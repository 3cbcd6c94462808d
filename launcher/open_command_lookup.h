// Finds the environment through the machine-wide file-type association.
#pragma once

#include <string>

struct OpenCommandLookup {
  bool KeyFound = false;  // OpenCommandKey exists under HKEY_LOCAL_MACHINE
  std::string Command;    // its default value; "" when absent or unreadable
};

// Reads the open command; only ever with read rights. Throws
// ERegistryException when the default value holds no text or cannot be read.
OpenCommandLookup ReadOpenCommand();
