// Paths of the running program, as the system gives them.
#pragma once

#include "text/growing_text.h"

// The running program's full path in UTF-16, however long it is; "" only
// if the system cannot tell.
WideText OwnProgramPath();

// The short form of an existing folder or file, closing backslash kept;
// the path itself where the volume makes no short names (exFAT, ReFS, NTFS
// with 8.3 names off: GetShortPathNameW's documentation); "" when the call
// fails.
WideText ShortPathOf(const WideText& path);
