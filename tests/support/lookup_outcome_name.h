// Prints a lookup's outcome by its name, so that a failure reads so.
#pragma once

#include <ostream>

#include "launcher/open_command_lookup.h"

inline void PrintTo(LookupOutcome outcome, std::ostream* out) {
  switch (outcome) {
    case LookupOutcome::KeyNotOpened:
      *out << "KeyNotOpened";
      return;
    case LookupOutcome::KeyNotReadable:
      *out << "KeyNotReadable";
      return;
    case LookupOutcome::ValueNotReadable:
      *out << "ValueNotReadable";
      return;
    case LookupOutcome::FetchFailed:
      *out << "FetchFailed";
      return;
    case LookupOutcome::ValueNotText:
      *out << "ValueNotText";
      return;
    case LookupOutcome::CommandRead:
      *out << "CommandRead";
      return;
  }
  *out << "LookupOutcome " << static_cast<int>(outcome);
}
