#include "platform/registry.h"

static_assert(RegistryTypeNone == REG_NONE && RegistryTypeString == REG_SZ &&
              RegistryTypeExpandString == REG_EXPAND_SZ &&
              RegistryTypeBinary == REG_BINARY &&
              RegistryTypeDword == REG_DWORD &&
              RegistryTypeMultiString == REG_MULTI_SZ &&
              RegistryTypeQword == REG_QWORD);

namespace {

UniqueHkey OpenKey(HKEY root, const std::string& path, REGSAM rights) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, rights, &key) != ERROR_SUCCESS)
    return UniqueHkey();
  return UniqueHkey(key);
}

}  // namespace

bool Registry::KeyExists(const std::string& path) const {
  return OpenKey(root_, path, KeyExistenceRights) != nullptr;
}

bool Registry::OpenKeyReadOnly(const std::string& path) {
  currentKey_.reset();
  for (const REGSAM rights :
       {REGSAM{KEY_READ}, KeyExistenceRights, REGSAM{KEY_QUERY_VALUE}}) {
    currentKey_ = OpenKey(root_, path, rights);
    if (currentKey_) return true;
  }
  return false;
}

std::string Registry::ReadString(const std::string& valueName) const {
  if (!currentKey_) return std::string();
  const auto query = [&](std::uint32_t& type, char* data, std::uint32_t& size) {
    DWORD queriedType = 0;
    DWORD queriedSize = size;
    const LONG result = RegQueryValueExA(
        currentKey_.get(), valueName.c_str(), nullptr, &queriedType,
        reinterpret_cast<BYTE*>(data), &queriedSize);
    type = queriedType;
    size = queriedSize;
    return result == ERROR_SUCCESS;
  };
  return ValueText(valueName, ReadValueInTwoSteps(query));
}
