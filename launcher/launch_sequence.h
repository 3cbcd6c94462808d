// The launcher's whole run: look the environment up, tell the user when it
// is missing, start it on the project beside the launcher and wait for it.
#pragma once

#include <cstddef>
#include <string>

#include "launcher/exit_codes.h"

// "error <code>: <systemText>", the system's text without the line break
// and blanks it ends in; "error <code>" when it has none.
std::string ErrorReason(unsigned long errorCode, const std::string& systemText);

// What a debugger is told of each outcome the user sees nothing of. reason
// is an ErrorReason.
// The key did not open for the existence test: "is missing" for
// ERROR_FILE_NOT_FOUND, otherwise "cannot be opened"; either way the notice
// is shown.
std::string AssociationMissingMessage(unsigned long openError,
                                      const std::string& reason);
std::string UnusableCommandMessage(const std::string& registeredCommand);
std::string LineTooLongMessage(std::size_t length, std::size_t limit);
std::string UncountableLineMessage();
std::string FailedStartMessage(const std::string& reason,
                               const std::string& commandLine);
std::string StartedMessage(const std::string& commandLine);
