#include "platform/registry.h"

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
  RegistryValueRead read;
  if (currentKey_) {
    DWORD type = 0;
    DWORD size = 0;
    read.Found = RegQueryValueExA(currentKey_.get(), valueName.c_str(), nullptr,
                                  &type, nullptr, &size) == ERROR_SUCCESS;
    read.Type = type;
    read.Size = size;
    if (read.Found && size != 0) {
      std::string data(size, '\0');
      read.Fetched =
          RegQueryValueExA(currentKey_.get(), valueName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(&data[0]),
                           &size) == ERROR_SUCCESS;
      read.Type = type;
      data.resize(size < data.size() ? size : data.size());
      read.Data = std::move(data);
    }
  }
  return ValueText(valueName, read);
}
