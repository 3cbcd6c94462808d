// The registry accessor's Win32 half: free functions over owned keys, only
// ever with read rights (platform/registry_access.h).
#pragma once

#include <windows.h>

#include "platform/registry_access.h"
#include "platform/registry_value.h"
#include "platform/win_handles.h"

// path under root, opened with exactly rights; none when it does not open.
// error, when given, receives RegOpenKeyExA's code: ERROR_SUCCESS when it
// opened, ERROR_FILE_NOT_FOUND when it is missing, ERROR_ACCESS_DENIED when
// the rights are refused.
UniqueHkey OpenRegistryKey(HKEY root, const char* path, REGSAM rights,
                           LONG* error = nullptr);

// The text of key's default value by DecodeValueText's rules; absent when
// key is null.
RegistryText ReadDefaultValueText(HKEY key);
