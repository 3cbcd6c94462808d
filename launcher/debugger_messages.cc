#include "launcher/debugger_messages.h"

#include <cstring>
#include <initializer_list>

#include "launcher/environment_contract.h"
#include "launcher/open_command_lookup.h"

namespace {

// Returns the key as a reader would look it up, without the closing
// backslash.
NarrowText OpenCommandKeyName() {
  NarrowText name = RegistryRootName(OpenCommandRoot);
  name += '\\';
  name += OpenCommandKey;
  name.pop_back();
  return name;
}

// Returns value in decimal.
NarrowText Decimal(unsigned long value) {
  char digits[3 * sizeof value];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  NarrowText text;
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

// Returns the pieces joined one after another.
NarrowText Joined(std::initializer_list<const char*> pieces) {
  NarrowText joined;
  for (const char* piece : pieces) joined.append(piece);
  return joined;
}

// The registry's value types' names, each with the ", " that follows it
// in the line, in the order of their numbers from REG_NONE, 0; one piece
// of text, so that the names take no table of addresses.
constexpr char ValueTypeNames[] =
    "REG_NONE, \0REG_SZ, \0REG_EXPAND_SZ, \0REG_BINARY, \0REG_DWORD, \0"
    "REG_DWORD_BIG_ENDIAN, \0REG_LINK, \0REG_MULTI_SZ, \0"
    "REG_RESOURCE_LIST, \0REG_FULL_RESOURCE_DESCRIPTOR, \0"
    "REG_RESOURCE_REQUIREMENTS_LIST, \0REG_QWORD, ";

// Returns type's name and ", "; "" for a type the registry does not name.
const char* ValueTypeName(std::uint32_t type) {
  const char* const end = ValueTypeNames + sizeof ValueTypeNames;
  const char* name = ValueTypeNames;
  for (; type > 0 && name < end; --type) name += std::strlen(name) + 1;
  return name < end ? name : "";
}

// Returns a found key's line when its value could not be read: what
// failed, the reason, and that nothing was started.
NarrowText KeyNotReadMessage(const char* whatFailed, const NarrowText& reason) {
  return Joined({OpenCommandKeyName().c_str(), whatFailed, reason.c_str(),
                 "); nothing was started"});
}

// RegOpenKeyExA's code for a key that is not there.
constexpr unsigned long KeyNotFound = 2;  // ERROR_FILE_NOT_FOUND

}  // namespace

NarrowText ErrorReason(unsigned long errorCode, const NarrowText& systemText) {
  NarrowText reason = Joined({"error ", Decimal(errorCode).c_str()});
  std::size_t length = systemText.size();
  while (length > 0 &&
         (systemText[length - 1] == ' ' || systemText[length - 1] == '\t' ||
          systemText[length - 1] == '\r' || systemText[length - 1] == '\n'))
    --length;
  if (length > 0) reason.append(": ").append(systemText.data(), length);
  return reason;
}

NarrowText AssociationMissingMessage(unsigned long openError,
                                     const NarrowText& reason) {
  const bool missing = openError == KeyNotFound;
  return Joined({OpenCommandKeyName().c_str(),
                 missing ? " is missing (" : " cannot be opened (",
                 reason.c_str(),
                 missing ? "), the environment is not"
                         : "), the environment counts as not",
                 " installed; the install notice was shown"});
}

NarrowText UnreadableKeyMessage(const NarrowText& reason) {
  return KeyNotReadMessage(
      " opened for the existence test but not for reading (", reason);
}

NarrowText UnreadableValueMessage(const NarrowText& reason) {
  return KeyNotReadMessage(" has no default value that can be read (", reason);
}

NarrowText WrongTypeReason(std::uint32_t type) {
  return Joined({"the value is ", ValueTypeName(type), "type ",
                 Decimal(type).c_str(), "; REG_SZ or REG_EXPAND_SZ is taken"});
}

NarrowText UnusableCommandMessage(const NarrowText& registeredCommand) {
  return Joined({OpenCommandKeyName().c_str(), " names no program to start (\"",
                 registeredCommand.c_str(), "\"); nothing was started"});
}

NarrowText NoExactFolderMessage(const NarrowText& folder,
                                unsigned long codePage) {
  constexpr char Outcome[] =
      " and no short name; the project path names no folder";
  return Joined({"the folder ", folder.c_str(),
                 " has no exact spelling in code page ",
                 Decimal(codePage).c_str(), Outcome});
}

NarrowText LineTooLongMessage(std::size_t length, std::size_t limit) {
  return Joined({"the command line is ", Decimal(length).c_str(),
                 " characters long, process creation takes fewer than ",
                 Decimal(limit).c_str(), "; nothing was started"});
}

NarrowText UncountableLineMessage() {
  return "the command line's length in characters cannot be counted; nothing "
         "was started";
}

NarrowText FailedStartMessage(const NarrowText& reason,
                              const NarrowText& commandLine) {
  return Joined({"the environment did not start (", reason.c_str(),
                 "): ", commandLine.c_str()});
}

NarrowText StartedMessage(const NarrowText& commandLine) {
  return Joined({"started ", commandLine.c_str()});
}
