// A modal message dialog: the program's title as caption, the text, and one
// "OK" button that Enter and Escape both press. No icon; centred on screen.
#pragma once

#include <cstddef>

#include "text/growing_text.h"

// Returns the program file's name without its folder, cut before its first
// dot. The
// caption is this with every letter after the first lower-cased; kept
// exactly.
WideText TitleStem(const WideText& programPath);

// Returns how many UTF-16 units the first character of text takes: 2 for a
// surrogate pair, 0 for "".
std::size_t FirstCharacterLength(const WideText& text);

// Returns what Ctrl+C puts on the clipboard, laid out as the system's message
// boxes do; bare carriage returns in text become CR LF so that it pastes as
// lines.
WideText CopyableDialogText(const WideText& caption, const WideText& text,
                            const WideText& button);
