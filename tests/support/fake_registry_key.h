// A stand-in for the registry reader (platform/registry_key.h), linked into
// a test in place of the registry itself: fake_registry_key.cc defines
// RegistryKey's members to serve a key under each root as FakeRegistry
// describes it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/registry_key.h"

// The key under one root, whatever the path asked for.
struct FakeKey {
  // The rights it opens with at its first open (the existence test) and at
  // every open after it, for its rights may change between them.
  std::set<std::uint32_t> GrantedAtFirst;
  std::set<std::uint32_t> GrantedAfter;
  long Refusal = 2;  // the code of an open with other rights
  // What each read of its default value returns.
  RegistryValueRead Value;
};

struct FakeRegistry {
  // The key of each root that has one; an open under any other root fails
  // with ERROR_FILE_NOT_FOUND.
  std::map<RegistryRoot, FakeKey> Keys;

  // What the code under test did: every open, in order, and for each read
  // the rights of the key it was made from.
  struct Open {
    RegistryRoot Root;
    std::string Path;
    std::uint32_t Rights;
  };
  std::vector<Open> Opens;
  std::vector<std::uint32_t> ReadFrom;
  int KeysHeld = 0;  // opened and not yet closed
};

// The one that RegistryKey serves from; each test sets it anew.
FakeRegistry& TheFakeRegistry();
