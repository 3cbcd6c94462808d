// The lookup as start.exe runs it, against the real registry.
#pragma once

#include <windows.h>

#include "launcher/open_command_lookup.h"

// Reads the open command, only ever with read rights; a key that will not
// open for the existence test, whatever the reason, counts as missing. When the
// default value holds no text, or its data cannot be fetched, it does not
// return: the error box shows ERegistryException and the program ends with
// ExitCodeFatalError.
OpenCommandLookup ReadOpenCommand();

// The lookup's steps against the real registry, before ReadOpenCommand
// reports a fatal outcome; openError, when given, receives the code of the
// last open, which is the existence test's when that fails.
OpenCommandRead LookUpOpenCommandInRegistry(LONG* openError = nullptr);
