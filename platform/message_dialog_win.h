// Shows the message dialog that platform/message_dialog.h lays out.
#pragma once

#include "text/growing_text.h"

// Shows text, given in codePage, captioned with the title of programPath
// (the running program's), and returns when the user has closed it.
void ShowMessageDialog(const char* text, unsigned codePage,
                       const WideText& programPath);
