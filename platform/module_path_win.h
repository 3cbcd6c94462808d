// Paths of the running program, as the system gives them.
#pragma once

#include "text/growing_text.h"

// The running program's full path in UTF-16, however long it is; "" only
// if the system cannot tell.
WideText OwnProgramPath();

// The short form of an existing folder or file, closing backslash kept;
// "" when the system gives none.
WideText ShortPathOf(const WideText& path);
