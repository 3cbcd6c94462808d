/*
 * Opens keys as owned handles and reads a key's default value as text. The reading wraps
 * RegQueryValueExA in a lambda, which ReadValueInTwoSteps calls for the size and then the data,
 * and DecodeValueText judges the result.
 */
#include "platform/registry_win.h"

static_assert(RegistryTypeNone == REG_NONE && RegistryTypeString == REG_SZ &&
              RegistryTypeExpandString == REG_EXPAND_SZ &&
              RegistryTypeBinary == REG_BINARY &&
              RegistryTypeDword == REG_DWORD &&
              RegistryTypeMultiString == REG_MULTI_SZ &&
              RegistryTypeQword == REG_QWORD);
// Pins the order of the reading rights as well as their values.
static_assert(KeyExistenceRights ==
                  (KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | READ_CONTROL) &&
              KeyReadingRights[0] == KEY_READ &&
              KeyReadingRights[1] == KeyExistenceRights &&
              KeyReadingRights[2] == KEY_QUERY_VALUE);

UniqueHkey OpenRegistryKey(HKEY root, const char* path, REGSAM rights,
                           LONG* error) {
  HKEY key = nullptr;
  const LONG result = RegOpenKeyExA(root, path, 0, rights, &key);
  if (error) *error = result;
  if (result != ERROR_SUCCESS) return UniqueHkey();
  return UniqueHkey(key);
}

RegistryText ReadDefaultValueText(HKEY key) {
  if (!key) return {};
  const auto query = [key](std::uint32_t& type, char* data,
                           std::uint32_t& size) {
    DWORD queriedType = 0;
    // Goes in as the buffer's room and comes back as the data's size.
    DWORD queriedSize = size;
    const LONG result =
        RegQueryValueExA(key, "", nullptr, &queriedType,
                         reinterpret_cast<BYTE*>(data), &queriedSize);
    // Both are handed back even on failure: when 10 bytes were asked for and the value grew to 24,
    // ReadValueInTwoSteps gets 24 and keeps its buffer at 10.
    type = queriedType;
    size = queriedSize;
    return result == ERROR_SUCCESS;
  };
  return DecodeValueText(ReadValueInTwoSteps(query));
}
