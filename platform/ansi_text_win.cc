#include <windows.h>

#include "platform/ansi_text.h"

namespace {

// Rejects unpaired surrogates; Vista and later take it for UTF-8 only.
constexpr DWORD InvalidCharactersFail = 0x80;  // WC_ERR_INVALID_CHARS

std::string Narrow(const std::wstring& text, UINT codePage, DWORD flags,
                   BOOL* usedDefault) {
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, flags, text.data(), size,
                                         nullptr, 0, nullptr, usedDefault);
  std::string narrow(length, '\0');
  if (length > 0)
    WideCharToMultiByte(codePage, flags, text.data(), size, &narrow[0], length,
                        nullptr, nullptr);
  return narrow;
}

}  // namespace

AnsiSpelling SpellInAnsi(const std::wstring& text) {
  AnsiSpelling spelling;
  spelling.Text = Narrow(text, CP_ACP, 0, nullptr);  // with best fit
  if (text.empty()) {
    spelling.Exact = true;
  } else if (GetACP() == CP_UTF8) {
    // UTF-8 spells every character but an unpaired surrogate, and takes
    // neither the best-fit flag nor a default character.
    spelling.Exact =
        WideCharToMultiByte(CP_UTF8, InvalidCharactersFail, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr,
                            nullptr) > 0;
  } else {
    BOOL usedDefault = FALSE;
    const std::string strict =
        Narrow(text, CP_ACP, WC_NO_BEST_FIT_CHARS, &usedDefault);
    spelling.Exact = !usedDefault && strict == spelling.Text;
  }
  return spelling;
}

std::wstring Widen(const std::string& text, unsigned codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(length, L'\0');
  if (length > 0)
    MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
  return wide;
}
