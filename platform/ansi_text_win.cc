#include "platform/ansi_text_win.h"

#include <windows.h>

#include <utility>

namespace {

// Rejects unpaired surrogates; Vista and later take it for UTF-8 only.
constexpr DWORD InvalidCharactersFail = 0x80;  // WC_ERR_INVALID_CHARS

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

}  // namespace

AnsiSpelling SpellInAnsi(const WideText& text) {
  if (GetACP() == CP_UTF8) {
    // UTF-8 spells every character but an unpaired surrogate, and takes
    // neither the best-fit flag nor a default character.
    const bool exact =
        text.empty() ||
        WideCharToMultiByte(CP_UTF8, InvalidCharactersFail, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr,
                            nullptr) > 0;
    return {Narrow(text, CP_UTF8, 0, nullptr), exact};
  }
  BOOL usedDefault = FALSE;
  NarrowText strict = Narrow(text, CP_ACP, WC_NO_BEST_FIT_CHARS, &usedDefault);
  if (!usedDefault) return {std::move(strict), true};
  // Not exact: as the ANSI interfaces give it, with best fit.
  return {Narrow(text, CP_ACP, 0, nullptr), false};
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
