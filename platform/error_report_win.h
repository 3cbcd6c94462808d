// The error report's Win32 half: the box itself, and the faults that end
// in it.
#pragma once

#include "platform/error_report.h"

// Tells a debugger, shows the box for an error at address, naming the
// module that holds it and the offset from that module's base, and ends
// the process with the exit code ReportFaultsInTheErrorBox was given. Allocates
// nothing, so that it serves after a fault and when memory ran out. One thread
// reports: another that comes meanwhile waits for the process to end; the
// reporting thread coming again (a fault in the report) ends it at once.
// reason, when given, is the system's for the error (an ErrorReason): the
// debugger line carries it after the box's text, the box does not.
[[noreturn]] void ReportFatalError(const char* className, const char* message,
                                   const void* address,
                                   const char* reason = nullptr);

// The same for an error that its caller raises: the address is that of the
// call. With ReportRuntimeFailure (lean_runtime/program_hooks.h), the one
// way to end in the box besides a fault.
[[noreturn]] void ReportError(const char* className, const char* message,
                              const char* reason = nullptr);

// From now on, a fault that nothing handles ends in the box as
// FaultErrorClass, never in the system's crash dialog. A stack overflow is
// reported by a thread made here, suspended, for that alone: the
// overflowed thread has too little stack for more than resuming it. Keeps
// room on this thread's stack for that where the system can. Every report
// from now on, a fault's or the caller's, ends the process with exitCode.
void ReportFaultsInTheErrorBox(unsigned exitCode);
