#include "launcher/debugger_messages.h"

#include <initializer_list>

#include "launcher/environment_contract.h"

namespace {

// The key as a reader would look it up, without the closing backslash.
NarrowText OpenCommandKeyName() {
  NarrowText name = "HKLM\\";
  name += OpenCommandKey;
  name.pop_back();
  return name;
}

// value in decimal.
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

// The pieces one after another.
NarrowText Joined(std::initializer_list<const char*> pieces) {
  NarrowText joined;
  for (const char* piece : pieces) joined.append(piece);
  return joined;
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
  if (openError == KeyNotFound)
    return Joined({OpenCommandKeyName().c_str(), " is missing (",
                   reason.c_str(),
                   "), the environment is not installed; the install notice "
                   "was shown"});
  return Joined({OpenCommandKeyName().c_str(), " cannot be opened (",
                 reason.c_str(),
                 "), the environment counts as not installed; the install "
                 "notice was shown"});
}

NarrowText UnusableCommandMessage(const NarrowText& registeredCommand) {
  return Joined({OpenCommandKeyName().c_str(), " names no program to start (\"",
                 registeredCommand.c_str(), "\"); nothing was started"});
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
