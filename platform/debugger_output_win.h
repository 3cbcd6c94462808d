// Writes to whatever debugger listens; without one, nothing happens.
#pragma once

// Writes AppendDebuggerLine's line of programName, the program's file name
// in ANSI, message and reason, in pieces of DebuggerPieceBytes. Allocates
// nothing, so that the error report writes its line through it too. Nothing
// goes to disk, the registry or the screen.
void WriteDebuggerLine(const char* programName, const char* message,
                       const char* reason = nullptr);
