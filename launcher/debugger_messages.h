// The texts of the lines the launcher writes to a debugger about what the
// user is not shown; the run that writes them is launch_sequence_win.cc.
#pragma once

#include <cstddef>

#include "launcher/exit_codes.h"
#include "platform/growing_text.h"

// "error <code>: <systemText>", the system's text without the line break
// and blanks it ends in; "error <code>" when it has none.
NarrowText ErrorReason(unsigned long errorCode, const NarrowText& systemText);

// What a debugger is told of each outcome the user sees nothing of. reason
// is an ErrorReason.
// The key did not open for the existence test: "is missing" for
// ERROR_FILE_NOT_FOUND, otherwise "cannot be opened"; either way the notice
// is shown.
NarrowText AssociationMissingMessage(unsigned long openError,
                                     const NarrowText& reason);
NarrowText UnusableCommandMessage(const NarrowText& registeredCommand);
NarrowText LineTooLongMessage(std::size_t length, std::size_t limit);
NarrowText UncountableLineMessage();
NarrowText FailedStartMessage(const NarrowText& reason,
                              const NarrowText& commandLine);
NarrowText StartedMessage(const NarrowText& commandLine);
