// A small registry accessor: opens keys under a root it is given, only ever
// with read rights, and reads values as text.
#pragma once

#include <windows.h>

#include <string>

#include "platform/registry_value.h"
#include "platform/win_handles.h"

// The rights the existence test opens a key with. Kept exactly: a key that
// will not open with them counts as missing, and the notice is shown.
inline constexpr REGSAM KeyExistenceRights =
    KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | READ_CONTROL;

class Registry {
 public:
  explicit Registry(HKEY root) : root_(root) {}
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Whether the key opens with KeyExistenceRights; it is closed at once.
  bool KeyExists(const std::string& path) const;

  // Makes the key current, trying KEY_READ, then KeyExistenceRights, then
  // KEY_QUERY_VALUE; kept exactly, so that every key that passed the
  // existence test is read. On failure no key is current.
  bool OpenKeyReadOnly(const std::string& path);

  // The value's text by ValueText's rules; "" when no key is current.
  // Throws ERegistryException.
  std::string ReadString(const std::string& valueName) const;

  void CloseKey() { currentKey_.reset(); }

 private:
  HKEY root_;
  UniqueHkey currentKey_;
};
