#include <windows.h>

#include <algorithm>

#include "platform/registry_key.h"

// The portable constants go to Win32 unconverted, so a mismatch has to stop the build.
static_assert(RegistrySuccess == ERROR_SUCCESS &&
              RegistryQueryValue == KEY_QUERY_VALUE &&
              RegistryEnumerateSubKeys == KEY_ENUMERATE_SUB_KEYS &&
              RegistryReadControl == READ_CONTROL && RegistryRead == KEY_READ &&
              RegistryTypeString == REG_SZ &&
              RegistryTypeExpandString == REG_EXPAND_SZ);

long RegistryKey::Open(RegistryRoot root, const char* path,
                       std::uint32_t rights) {
  // Releases a key still held, so that reopening leaks nothing and a failed open leaves none
  // behind.
  Close();
  HKEY key = nullptr;
  const LONG result =
      RegOpenKeyExA(root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER
                                                      : HKEY_LOCAL_MACHINE,
                    path, 0, rights, &key);
  if (result == ERROR_SUCCESS) key_ = key;
  return result;
}

RegistryValueRead RegistryKey::ReadDefaultValue() const {
  const auto key = static_cast<HKEY>(key_);
  RegistryValueRead read;
  DWORD type = 0;
  DWORD size = 0;
  read.SizeQueryCode =
      RegQueryValueExA(key, "", nullptr, &type, nullptr, &size);
  read.Type = type;
  read.Size = size;
  if (read.SizeQueryCode != ERROR_SUCCESS || size == 0) return read;
  read.Data.resize(size);
  DWORD fetched = size;
  read.DataQueryCode =
      RegQueryValueExA(key, "", nullptr, &type,
                       reinterpret_cast<BYTE*>(read.Data.data()), &fetched);
  read.Type = type;
  // A fetch that failed may give the size it would have needed.
  read.Data.resize(std::min(fetched, size));
  return read;
}

void RegistryKey::Close() {
  if (key_) RegCloseKey(static_cast<HKEY>(key_));
  key_ = nullptr;
}
