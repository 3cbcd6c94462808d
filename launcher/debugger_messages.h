// The texts of the lines the launcher writes to a debugger about what the
// user is not shown; the run that writes them is launch_sequence_win.cc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher/exit_codes.h"
#include "text/growing_text.h"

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
// The key was found but opened with none of the reading rights; reason is
// the last open's.
NarrowText UnreadableKeyMessage(const NarrowText& reason);
// The key was found but the query of its default value's size failed.
NarrowText UnreadableValueMessage(const NarrowText& reason);
NarrowText UnusableCommandMessage(const NarrowText& registeredCommand);
// The reason the error box's line gives for a value that holds no text:
// its type, by name where the registry names it, and the types taken.
NarrowText WrongTypeReason(std::uint32_t type);
// The launcher's folder has no exact spelling in the ANSI code page
// codePage and no short form that has one: folder is its strict spelling,
// which the project path then carries.
NarrowText NoExactFolderMessage(const NarrowText& folder,
                                unsigned long codePage);
NarrowText LineTooLongMessage(std::size_t length, std::size_t limit);
NarrowText UncountableLineMessage();
NarrowText FailedStartMessage(const NarrowText& reason,
                              const NarrowText& commandLine);
NarrowText StartedMessage(const NarrowText& commandLine);
