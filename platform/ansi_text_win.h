// Texts between UTF-16 and the system's ANSI code page, as the system
// converts them.
#pragma once

#include "platform/ansi_text.h"
#include "text/growing_text.h"

// text in the ANSI code page, as the ANSI interfaces spell it.
AnsiSpelling SpellInAnsi(const WideText& text);

// The same bytes as SpellInAnsi(text).Text, into ansi of size bytes, cut to
// fit and NUL-terminated ("" when the system cannot convert), for what may
// not allocate: the error report. Returns ansi.
const char* SpellInAnsiInto(const wchar_t* text, char* ansi, int size);

// text, given in codePage up to its NUL, in UTF-16.
WideText Widen(const char* text, unsigned codePage);
