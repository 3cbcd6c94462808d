// The platform-free half of the message dialog.
#include "platform/message_dialog.h"

#include "platform/module_path.h"

WideText TitleStem(const WideText& programPath) {
  const WideText name = FileNameOf(programPath);
  // Without a dot, find gives npos and substr keeps the whole name; "Setup.v2.exe" gives "Setup",
  // ".exe" gives "".
  return name.substr(0, name.find(L'.'));
}

std::size_t FirstCharacterLength(const WideText& text) {
  if (text.empty()) return 0;
  // A high surrogate counts as a pair only with a low one right after it; alone, it is one unit.
  const bool pair = text.size() > 1 && text[0] >= 0xD800 && text[0] <= 0xDBFF &&
                    text[1] >= 0xDC00 && text[1] <= 0xDFFF;
  return pair ? 2 : 1;
}

WideText CopyableDialogText(const WideText& caption, const WideText& text,
                            const WideText& button) {
  constexpr wchar_t Rule[] = L"---------------------------\r\n";
  WideText copyable(Rule);
  copyable.append(caption).append(L"\r\n").append(Rule);
  for (std::size_t i = 0; i < text.size(); ++i) {
    copyable.push_back(text[i]);
    // Looks ahead so that an existing CR LF is not doubled: "a\rb" gains a line feed, "a\r\nb"
    // does not, and a CR that ends the text does.
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n'))
      copyable.push_back(L'\n');
  }
  copyable.append(L"\r\n").append(Rule).append(button).append(L"   \r\n");
  copyable.append(Rule);
  return copyable;
}
