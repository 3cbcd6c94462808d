// What the lean runtime asks of the program that links it. Each is
// declared here and defined by the program (platform/), so that a lean
// program that needs one and lacks it fails the link.
#pragma once

// The failures of the C++ library's checks, which nothing catches.
enum class RuntimeFailure { OutOfMemory, RangeCheck };

// Ends the program as its fatal errors end, naming the code that called it
// (platform/error_report_win.cc): the runtime's operator new and the
// library's failed checks call it.
[[noreturn]] void ReportRuntimeFailure(RuntimeFailure failure);

// Called before the delay-load helper (delay_load_win.cc) loads a DLL, so
// that the program can make sure where that DLL and what it loads come
// from (platform/dll_search_win.cc).
void BeforeDelayLoad();
