// Writes the environment's association for a test, with exact types and
// bytes, and removes it again. Never touches keys outside the file type's.
#pragma once

#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "platform/handles_win.h"
#include "tests/kept_contract.h"

inline constexpr char MachineClassKey[] = KEPT_FILE_TYPE_KEY;
inline constexpr char UserClassKey[] = KEPT_FILE_TYPE_KEY;
inline constexpr char CommandSubkey[] = "\\Shell\\open\\command";

inline void RemoveAssociations() {
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, MachineClassKey);
  SHDeleteKeyA(HKEY_CURRENT_USER, UserClassKey);
}

// Creates the command key under root; writes its default value unless
// type is REG_NONE with no bytes and writeValue is false.
inline bool WriteCommandKey(HKEY root, bool writeValue, DWORD type = REG_SZ,
                            const std::string& bytes = std::string()) {
  const std::string path =
      std::string(root == HKEY_CURRENT_USER ? UserClassKey : MachineClassKey) +
      CommandSubkey;
  HKEY created = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &created, nullptr) != ERROR_SUCCESS)
    return false;
  const UniqueHkey key(created);
  LONG result = ERROR_SUCCESS;
  if (writeValue) {
    // A non-zero guard byte after the data. A string's cbData is to count
    // its closing NUL (Microsoft's RegSetValueExA page), and Windows NT,
    // as Wine after it, counts a NUL that follows a string written without
    // one; the guard keeps such a value as written, which a value may be
    // (the RegQueryValueExA page: "the string may not have been stored with
    // the proper terminating null characters").
    const std::string guarded = bytes + '\x01';
    result = RegSetValueExA(key.get(), "", 0, type,
                            reinterpret_cast<const BYTE*>(guarded.data()),
                            static_cast<DWORD>(bytes.size()));
  }
  return result == ERROR_SUCCESS;
}

// A string value as the registry usually holds it: with its closing NUL.
inline bool WriteCommand(const std::string& command) {
  return WriteCommandKey(HKEY_LOCAL_MACHINE, true, REG_SZ,
                         command + std::string(1, '\0'));
}

// The command key's DACL: empty (denied) or none at all (every right to
// everyone); its owner may always set it.
inline bool SetCommandKeyDacl(bool empty) {
  const std::string path = std::string(MachineClassKey) + CommandSubkey;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &opened) !=
      ERROR_SUCCESS)
    return false;
  const UniqueHkey key(opened);
  SECURITY_DESCRIPTOR descriptor{};
  ACL acl{};
  return InitializeSecurityDescriptor(&descriptor,
                                      SECURITY_DESCRIPTOR_REVISION) &&
         InitializeAcl(&acl, sizeof acl, ACL_REVISION) &&
         SetSecurityDescriptorDacl(&descriptor, TRUE, empty ? &acl : nullptr,
                                   FALSE) &&
         RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor) ==
             ERROR_SUCCESS;
}

// Gives a denied key back every right when it goes, so that the key can be
// removed.
class DeniedKeyRestorer {
 public:
  explicit DeniedKeyRestorer(bool denied) : denied_(denied) {}
  DeniedKeyRestorer(const DeniedKeyRestorer&) = delete;
  DeniedKeyRestorer& operator=(const DeniedKeyRestorer&) = delete;
  ~DeniedKeyRestorer() {
    if (denied_) SetCommandKeyDacl(false);
  }

 private:
  const bool denied_;
};

// What a case of a table writes of the association before it runs.
// DeniedValue: a value under a command key that grants no one anything
// (an empty DACL); a DeniedKeyRestorer gives the rights back.
enum class Seed { Nothing, KeyOnly, Value, UserValueOnly, DeniedValue };

// Writes seed: nothing, the machine-wide command key alone, or a default
// value of type and bytes under it (or under the per-user key alone, or
// under a denied key).
inline bool SeedAssociation(Seed seed, DWORD type = REG_SZ,
                            const std::string& bytes = std::string()) {
  switch (seed) {
    case Seed::Nothing:
      return true;
    case Seed::KeyOnly:
      return WriteCommandKey(HKEY_LOCAL_MACHINE, false);
    case Seed::Value:
      return WriteCommandKey(HKEY_LOCAL_MACHINE, true, type, bytes);
    case Seed::UserValueOnly:
      return WriteCommandKey(HKEY_CURRENT_USER, true, type, bytes);
    case Seed::DeniedValue:
      return WriteCommandKey(HKEY_LOCAL_MACHINE, true, type, bytes) &&
             SetCommandKeyDacl(true);
  }
  return false;
}
