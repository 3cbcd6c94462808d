// The platform-free half of the launch sequence.
#include "launcher/launch_sequence.h"

#include "launcher/environment_contract.h"

namespace {

// The key as a reader would look it up, without the closing backslash.
std::string OpenCommandKeyName() {
  std::string name = std::string("HKLM\\") + OpenCommandKey;
  name.pop_back();
  return name;
}

}  // namespace

std::string AssociationMissingMessage() {
  return OpenCommandKeyName() +
         " is missing, the environment is not installed; the install notice "
         "was shown";
}

std::string UnusableCommandMessage(const std::string& registeredCommand) {
  return OpenCommandKeyName() + " names no program to start (\"" +
         registeredCommand + "\"); nothing was started";
}

std::string LineTooLongMessage(std::size_t length, std::size_t limit) {
  return "the command line is " + std::to_string(length) +
         " characters long, process creation takes fewer than " +
         std::to_string(limit) + "; nothing was started";
}

std::string UncountableLineMessage() {
  return "the command line's length in characters cannot be counted; nothing "
         "was started";
}

std::string FailedStartMessage(unsigned long errorCode,
                               const std::string& commandLine) {
  return "the environment did not start, error " + std::to_string(errorCode) +
         ": " + commandLine;
}

std::string StartedMessage(const std::string& commandLine) {
  return "started " + commandLine;
}
