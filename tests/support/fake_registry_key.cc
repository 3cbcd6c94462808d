/*
 * Defines RegistryKey's members over one shared FakeRegistry instead of the system. Open looks up
 * the root's key, decides by the rights asked for and logs the attempt; ReadDefaultValue finds its
 * way back to that log entry through key_.
 */
#include "tests/support/fake_registry_key.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr long FileNotFound = 2;  // ERROR_FILE_NOT_FOUND

}  // namespace

FakeRegistry& TheFakeRegistry() {
  static FakeRegistry registry;
  return registry;
}

// An open key is held as the number of its open in Opens, counted from 1.
long RegistryKey::Open(RegistryRoot root, const char* path,
                       std::uint32_t rights) {
  Close();
  FakeRegistry& registry = TheFakeRegistry();
  // Has to be worked out before the push_back below, which would make every open look like a later
  // one. Failed opens are logged too, so they use up the first turn.
  const bool first = std::none_of(
      registry.Opens.begin(), registry.Opens.end(),
      [root](const FakeRegistry::Open& open) { return open.Root == root; });
  registry.Opens.push_back({root, path, rights});
  const auto found = registry.Keys.find(root);
  if (found == registry.Keys.end()) return FileNotFound;
  const FakeKey& key = found->second;
  const std::set<std::uint32_t>& granted =
      first ? key.GrantedAtFirst : key.GrantedAfter;
  // Rights must equal a granted entry as a whole; a subset of a granted mask is refused.
  if (rights == 0 || granted.count(rights) == 0) return key.Refusal;
  key_ = reinterpret_cast<void*>(registry.Opens.size());
  ++registry.KeysHeld;
  return RegistrySuccess;
}

RegistryValueRead RegistryKey::ReadDefaultValue() const {
  FakeRegistry& registry = TheFakeRegistry();
  // Needs a successful Open before it, since a null key_ would give no valid index.
  const FakeRegistry::Open& open =
      registry.Opens[reinterpret_cast<std::uintptr_t>(key_) - 1];
  registry.ReadFrom.push_back(open.Rights);
  return registry.Keys[open.Root].Value;
}

void RegistryKey::Close() {
  if (key_) --TheFakeRegistry().KeysHeld;
  key_ = nullptr;
}
