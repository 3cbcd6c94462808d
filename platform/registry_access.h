// The rights the registry accessor opens keys with, all read-only, and the
// order it tries them in. Portable, so that the order is tested anywhere;
// checked against the system's names where those are known.
#pragma once

#include <cstdint>

// KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | READ_CONTROL. Kept exactly: a
// key that will not open with them counts as missing, and the notice is
// shown.
inline constexpr std::uint32_t KeyExistenceRights = 0x20009;

// KEY_READ, then KeyExistenceRights, then KEY_QUERY_VALUE alone. Kept
// exactly: the first opens every key a user may read as a whole, the second
// every key that passed the existence test, the third one whose rights were
// narrowed to reading values between the two opens.
inline constexpr std::uint32_t KeyReadingRights[] = {0x20019,
                                                     KeyExistenceRights, 0x1};

// Whether the key opens with KeyExistenceRights; it is closed at once.
// open(rights) opens the key with exactly those rights and returns its
// owner, which tests false when the key did not open.
template <typename OpenKey>
bool KeyOpensForExistenceTest(OpenKey open) {
  return static_cast<bool>(open(KeyExistenceRights));
}

// The key opened for reading with the first of KeyReadingRights that it
// takes; an owner of none when it takes none of them.
template <typename OpenKey>
auto OpenKeyForReading(OpenKey open) {
  decltype(open(KeyExistenceRights)) key{};
  for (const std::uint32_t rights : KeyReadingRights) {
    key = open(rights);
    if (key) break;
  }
  return key;
}
