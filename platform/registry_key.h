// The registry reader: a key opened with the rights it is given, and its
// default value read in two steps, each call's code kept. Declared without
// Win32 types, so that what the launcher makes of it is tested anywhere:
// registry_key_win.cc is the registry itself, and a test links a stand-in
// for it (tests/support/fake_registry_key.h).
#pragma once

#include <cstdint>

#include "text/growing_text.h"

// The system's numbers, checked against its names in registry_key_win.cc.
inline constexpr long RegistrySuccess = 0;                // ERROR_SUCCESS
inline constexpr std::uint32_t RegistryQueryValue = 0x1;  // KEY_QUERY_VALUE
inline constexpr std::uint32_t RegistryEnumerateSubKeys = 0x8;
inline constexpr std::uint32_t RegistryReadControl = 0x20000;  // READ_CONTROL
inline constexpr std::uint32_t RegistryRead = 0x20019;         // KEY_READ
inline constexpr std::uint32_t RegistryTypeString = 1;         // REG_SZ
inline constexpr std::uint32_t RegistryTypeExpandString = 2;   // REG_EXPAND_SZ

enum class RegistryRoot { LocalMachine, CurrentUser };

// Returns the root as a reader writes it before a key's path: "HKLM",
// "HKCU".
constexpr const char* RegistryRootName(RegistryRoot root) {
  return root == RegistryRoot::CurrentUser ? "HKCU" : "HKLM";
}

// What the two queries of a default value returned.
struct RegistryValueRead {
  // The code of the query of type and size.
  long SizeQueryCode = RegistrySuccess;
  std::uint32_t Type = 0;
  std::uint32_t Size = 0;  // as that query gave it
  // The code of the query of the data, in a buffer of Size bytes; not made,
  // so RegistrySuccess, when the first failed or gave size 0.
  long DataQueryCode = RegistrySuccess;
  NarrowText Data;  // the bytes that query returned
};

// Owns the key it opened, and closes it on every path.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() { Close(); }

  // Closes the key held, then opens path under root with exactly rights;
  // returns RegOpenKeyExA's code.
  long Open(RegistryRoot root, const char* path, std::uint32_t rights);
  // Reads the default value of the key held, which is open: its type and
  // size, then, unless that failed or gave size 0, its data. The value may
  // change between the two; Data is what the second returned.
  RegistryValueRead ReadDefaultValue() const;
  // Closes the key held, if there is one.
  void Close();

 private:
  void* key_ = nullptr;  // the HKEY held; null for none
};
