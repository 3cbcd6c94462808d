// The texts of the lines the launcher writes to a debugger about what the
// user is not shown; the run that writes them is launch_sequence_win.cc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/growing_text.h"

// Returns "error <code>: <systemText>", the system's text without the line
// break and blanks it ends in; "error <code>" when it has none.
NarrowText ErrorReason(unsigned long errorCode, const NarrowText& systemText);

// The messages below return what a debugger is told of each outcome the
// user sees nothing of; each reason is an ErrorReason.

// Returns the message for a key that did not open for the existence test:
// "is missing" for ERROR_FILE_NOT_FOUND, otherwise "cannot be opened";
// either way the notice is shown.
NarrowText AssociationMissingMessage(unsigned long openError,
                                     const NarrowText& reason);
// Returns the message for a key that passed the existence test but opened
// with none of the reading rights; reason is the last open's.
NarrowText UnreadableKeyMessage(const NarrowText& reason);
// Returns the message for a key whose default value's type and size could
// not be queried.
NarrowText UnreadableValueMessage(const NarrowText& reason);
// Returns the message for a registered command that names no program.
NarrowText UnusableCommandMessage(const NarrowText& registeredCommand);
// Returns the reason the error box's line gives for a value that holds no
// text: its type, by name where the registry names it, and the types taken.
NarrowText WrongTypeReason(std::uint32_t type);
// Returns the message for a command line of length characters, not fewer
// than limit.
NarrowText LineTooLongMessage(std::size_t length, std::size_t limit);
// Returns the message for a command line whose length cannot be counted.
NarrowText UncountableLineMessage();
// Returns the message for a start of commandLine that failed for reason.
NarrowText FailedStartMessage(const NarrowText& reason,
                              const NarrowText& commandLine);
// Returns the message for commandLine, started.
NarrowText StartedMessage(const NarrowText& commandLine);
