#include "platform/ansi_text_win.h"

#include <windows.h>

#include <utility>

namespace {

NarrowText Narrow(const WideText& text, UINT codePage, DWORD flags,
                  BOOL* usedDefault) {
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size,
                                         nullptr, 0, nullptr, usedDefault);
  NarrowText narrow(length, '\0');
  if (length > 0)
    WideCharToMultiByte(codePage, flags, text.data(), size, &narrow[0], length,
                        nullptr, nullptr);
  return narrow;
}

// Puts '?' in text for each unpaired surrogate, the one unit UTF-8 cannot
// spell: the default character of the other code pages. Returns whether
// there was none.
bool MarkUnpairedSurrogates(WideText& text) {
  bool none = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((text[at] & 0xF800) != 0xD800) continue;
    const bool paired = text[at] < 0xDC00 && at + 1 < text.size() &&
                        (text[at + 1] & 0xFC00) == 0xDC00;
    if (paired) {
      ++at;
      continue;
    }
    text[at] = L'?';
    none = false;
  }
  return none;
}

}  // namespace

AnsiSpelling SpellInAnsi(const WideText& text) {
  // UTF-8 spells every character but an unpaired surrogate, and takes
  // neither the best-fit flag nor a default character.
  const bool utf8 = GetACP() == CP_UTF8;
  WideText marked = text;
  BOOL usedDefault = utf8 && !MarkUnpairedSurrogates(marked);
  NarrowText strict = Narrow(marked, CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                             utf8 ? nullptr : &usedDefault);
  if (!usedDefault) return {std::move(strict), true, {}};
  // Not exact: as the ANSI interfaces give it, with best fit.
  return {Narrow(text, CP_ACP, 0, nullptr), false, std::move(strict)};
}

WideText Widen(const char* text, unsigned codePage) {
  // Counted and converted with the NUL, which the text has room for.
  const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (length <= 1) return WideText();
  WideText wide(static_cast<std::size_t>(length - 1), L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, wide.data(), length);
  return wide;
}

const char* SpellInAnsiInto(const wchar_t* text, char* ansi, int size) {
  // Best fit where the text is not exact, as SpellInAnsi gives it then.
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, size, nullptr, nullptr) <=
      0)
    ansi[0] = '\0';
  ansi[size - 1] = '\0';
  return ansi;
}
