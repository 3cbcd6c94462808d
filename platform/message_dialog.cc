// The platform-free half of the message dialog.
#include "platform/message_dialog.h"

#include "platform/module_path.h"

WideText TitleStem(const WideText& programPath) {
  const WideText name = FileNameOf(programPath);
  return name.substr(0, name.find(L'.'));
}

std::size_t FirstCharacterLength(const WideText& text) {
  if (text.empty()) return 0;
  const bool pair = text.size() > 1 && text[0] >= 0xD800 && text[0] <= 0xDBFF &&
                    text[1] >= 0xDC00 && text[1] <= 0xDFFF;
  return pair ? 2 : 1;
}

WideText CopyableDialogText(const WideText& caption, const WideText& text,
                            const WideText& button) {
  const WideText rule = L"---------------------------\r\n";
  WideText lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n'))
      lines += L'\n';
  }
  return rule + caption + L"\r\n" + rule + lines + L"\r\n" + rule + button +
         L"   \r\n" + rule;
}
