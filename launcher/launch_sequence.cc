// The platform-free half of the launch sequence.
#include "launcher/launch_sequence.h"

#include "launcher/environment_contract.h"

namespace {

// The key as a reader would look it up, without the closing backslash.
std::string OpenCommandKeyName() {
  // pop_back relies on OpenCommandKey ending in a backslash; without one it would cut the last
  // letter of "command".
  std::string name = std::string("HKLM\\") + OpenCommandKey;
  name.pop_back();
  return name;
}

// RegOpenKeyExA's code for a key that is not there.
constexpr unsigned long KeyNotFound = 2;  // ERROR_FILE_NOT_FOUND

}  // namespace

std::string ErrorReason(unsigned long errorCode,
                        const std::string& systemText) {
  // Shortens only the count, from the end: "Access is denied." with CR and LF goes from 19 to 17.
  // Testing length > 0 first keeps length - 1 from wrapping round when the text is empty or all
  // blanks.
  std::string reason = "error " + std::to_string(errorCode);
  std::size_t length = systemText.size();
  while (length > 0 &&
         (systemText[length - 1] == ' ' || systemText[length - 1] == '\t' ||
          systemText[length - 1] == '\r' || systemText[length - 1] == '\n'))
    --length;
  // Copies just the first length characters; at 0 the colon is left out too.
  if (length > 0) reason.append(": ").append(systemText, 0, length);
  return reason;
}

std::string AssociationMissingMessage(unsigned long openError,
                                      const std::string& reason) {
  // Only code 2 proves the key absent; another, such as 5 for access denied, takes the second
  // return.
  if (openError == KeyNotFound)
    return OpenCommandKeyName() + " is missing (" + reason +
           "), the environment is not installed; the install notice was "
           "shown";
  return OpenCommandKeyName() + " cannot be opened (" + reason +
         "), the environment counts as not installed; the install notice "
         "was shown";
}

std::string UnusableCommandMessage(const std::string& registeredCommand) {
  // The quotes make an empty or blank command visible, as ("").
  return OpenCommandKeyName() + " names no program to start (\"" +
         registeredCommand + "\"); nothing was started";
}

std::string LineTooLongMessage(std::size_t length, std::size_t limit) {
  // The limit itself is already too long: with 32767, the longest line accepted has 32766
  // characters.
  return "the command line is " + std::to_string(length) +
         " characters long, process creation takes fewer than " +
         std::to_string(limit) + "; nothing was started";
}

std::string UncountableLineMessage() {
  return "the command line's length in characters cannot be counted; nothing "
         "was started";
}

std::string FailedStartMessage(const std::string& reason,
                               const std::string& commandLine) {
  // The command line comes last and without added quotes, as it carries its own around the project
  // path.
  return "the environment did not start (" + reason + "): " + commandLine;
}

std::string StartedMessage(const std::string& commandLine) {
  return "started " + commandLine;
}
