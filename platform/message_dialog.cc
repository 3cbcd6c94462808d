// The platform-free half of the message dialog.
#include "platform/message_dialog.h"

#include "platform/module_path.h"

std::wstring TitleStem(const std::wstring& programPath) {
  const std::wstring name = FileNameOf(programPath);
  return name.substr(0, name.find(L'.'));
}

std::size_t FirstCharacterLength(const std::wstring& text) {
  if (text.empty()) return 0;
  const bool pair = text.size() > 1 && text[0] >= 0xD800 && text[0] <= 0xDBFF &&
                    text[1] >= 0xDC00 && text[1] <= 0xDFFF;
  return pair ? 2 : 1;
}

std::wstring CopyableDialogText(const std::wstring& caption,
                                const std::wstring& text,
                                const std::wstring& button) {
  const std::wstring rule = L"---------------------------\r\n";
  std::wstring lines;
  for (std::wstring::size_type i = 0; i < text.size(); ++i) {
    lines += text[i];
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n'))
      lines += L'\n';
  }
  return rule + caption + L"\r\n" + rule + lines + L"\r\n" + rule + button +
         L"   \r\n" + rule;
}
