// A registry value served the way RegQueryValueEx serves one, for the reading
// step's tests and fuzzing. It can change between the size query and the fetch.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry_value.h"

struct FakeRegistryValue {
  bool Exists = true;
  std::uint32_t Type = RegistryTypeString;
  std::string Data;
  // What the value holds by the time of the second query, if it changed.
  std::optional<bool> ExistsAtFetch;
  std::optional<std::uint32_t> TypeAtFetch;
  std::optional<std::string> DataAtFetch;
  int Queries = 0;

  bool operator()(std::uint32_t& type, char* data, std::uint32_t& size) {
    if (++Queries == 2) {
      Exists = ExistsAtFetch.value_or(Exists);
      Type = TypeAtFetch.value_or(Type);
      Data = DataAtFetch.value_or(Data);
    }
    if (!Exists) return false;
    const bool fits = data == nullptr || size >= Data.size();
    if (data != nullptr && fits) std::copy(Data.begin(), Data.end(), data);
    type = Type;
    size = static_cast<std::uint32_t>(Data.size());
    return fits;
  }
};
