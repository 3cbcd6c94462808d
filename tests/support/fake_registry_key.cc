#include "tests/support/fake_registry_key.h"

#include <cstdint>

FakeRegistry& TheFakeRegistry() {
  static FakeRegistry registry;
  return registry;
}

// An open key is held as the rights it was opened with, never 0.
long RegistryKey::Open(RegistryRoot root, const char* path,
                       std::uint32_t rights) {
  Close();
  FakeRegistry& registry = TheFakeRegistry();
  const std::set<std::uint32_t>& granted =
      registry.Opens.empty() ? registry.GrantedAtFirst : registry.GrantedAfter;
  registry.Opens.push_back({root, path, rights});
  if (rights == 0 || granted.count(rights) == 0) return registry.Refusal;
  key_ = reinterpret_cast<void*>(static_cast<std::uintptr_t>(rights));
  ++registry.KeysHeld;
  return RegistrySuccess;
}

RegistryValueRead RegistryKey::ReadDefaultValue() const {
  FakeRegistry& registry = TheFakeRegistry();
  registry.ReadFrom.push_back(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key_)));
  return registry.Value;
}

void RegistryKey::Close() {
  if (key_) --TheFakeRegistry().KeysHeld;
  key_ = nullptr;
}
