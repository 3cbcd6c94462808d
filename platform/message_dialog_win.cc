// Built by hand rather than with MessageBox, whose button caption follows
// the system's language: this one always reads "OK".
#include "platform/message_dialog_win.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstring>

#include "lean_runtime/lean_program.h"
#include "platform/ansi_text_win.h"
#include "platform/handles_win.h"
#include "platform/message_dialog.h"

namespace {

constexpr wchar_t ButtonCaption[] = L"OK";
constexpr int TextControlId = 100;
constexpr DWORD DialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;

// Layout in dialog units, as the system's message boxes use them.
constexpr int MarginUnits = 7;
constexpr int ButtonWidthUnits = 50;
constexpr int ButtonHeightUnits = 14;

struct DialogContent {
  WideText Caption;
  WideText Text;
  UniqueHfont Font;
  HWND Window = nullptr;
};

// The message hook has no context of its own; there is one dialog at a time.
ZEROED_AT_LOAD DialogContent* shownDialog;

// Every letter after the first lower-cased, by the system's rules.
WideText ProgramTitle(const WideText& programPath) {
  WideText title = TitleStem(programPath);
  const std::size_t first = FirstCharacterLength(title);
  if (title.size() > first)
    CharLowerBuffW(&title[first], static_cast<DWORD>(title.size() - first));
  return title;
}

UniqueHfont CreateMessageFont() {
  // The size XP knows; later systems accept it too.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize =
      offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(LOGFONTW);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics,
                             0))
    return UniqueHfont();
  return UniqueHfont(CreateFontIndirectW(&metrics.lfMessageFont));
}

void CopyToClipboard(HWND owner, const WideText& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (void* target = memory ? GlobalLock(memory.get()) : nullptr) {
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());
    // The clipboard owns the memory once it has taken it.
    if (SetClipboardData(CF_UNICODETEXT, memory.get()))
      static_cast<void>(memory.release());
  }
  CloseClipboard();
}

// Ctrl+C and Ctrl+Insert copy the dialog, whichever control has the focus.
LRESULT CALLBACK FilterDialogMessage(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && shownDialog && message->message == WM_KEYDOWN &&
      GetKeyState(VK_CONTROL) < 0 &&
      (message->wParam == 'C' || message->wParam == VK_INSERT) &&
      (message->hwnd == shownDialog->Window ||
       IsChild(shownDialog->Window, message->hwnd))) {
    CopyToClipboard(shownDialog->Window,
                    CopyableDialogText(shownDialog->Caption, shownDialog->Text,
                                       ButtonCaption));
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class WindowDc {
 public:
  WindowDc(HWND window, HFONT font)
      : window_(window),
        dc_(GetDC(window)),
        oldFont_(SelectObject(dc_, font)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ oldFont_;
};

HWND AddControl(HWND dialog, const wchar_t* windowClass, const wchar_t* text,
                DWORD style, int id, const RECT& place, HFONT font) {
  HWND control = CreateWindowExW(
      0, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left,
      place.top, place.right - place.left, place.bottom - place.top, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// units dialog units in pixels, where perUnit of them make unit pixels;
// rounded to the nearest as MulDiv rounds (none of these is negative).
constexpr int InPixels(int units, int unit, int perUnit) {
  return (units * unit + perUnit / 2) / perUnit;
}

// Sizes the dialog to its text, adds the controls and centres it on screen.
void LayOut(HWND dialog, const DialogContent& content) {
  HFONT font = content.Font
                   ? content.Font.get()
                   : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const WindowDc dc(dialog, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  SIZE alphabet{};
  GetTextExtentPoint32W(dc.Get(),
                        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                        52, &alphabet);
  const int unitX = (alphabet.cx / 26 + 1) / 2;
  const int unitY = metrics.tmHeight;
  const int margin = InPixels(MarginUnits, unitX, 4);
  const int buttonWidth = InPixels(ButtonWidthUnits, unitX, 4);
  const int buttonHeight = InPixels(ButtonHeightUnits, unitY, 8);

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT text{0, 0, screenWidth * 5 / 8, 0};
  DrawTextW(dc.Get(), content.Text.c_str(), -1, &text,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  const int clientWidth =
      (text.right > buttonWidth ? text.right : buttonWidth) + 2 * margin;
  const int clientHeight = 3 * margin + text.bottom + buttonHeight;

  // DT_CALCRECT left the top left corner at 0, 0.
  const RECT textPlace{margin, margin, margin + text.right,
                       margin + text.bottom};
  AddControl(dialog, L"STATIC", content.Text.c_str(), SS_LEFT | SS_NOPREFIX,
             TextControlId, textPlace, font);
  const int buttonLeft = (clientWidth - buttonWidth) / 2;
  const int buttonTop = clientHeight - margin - buttonHeight;
  const RECT button{buttonLeft, buttonTop, buttonLeft + buttonWidth,
                    buttonTop + buttonHeight};
  SetFocus(AddControl(dialog, L"BUTTON", ButtonCaption,
                      WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, button, font));

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, DialogStyle, FALSE,
                     static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr, (screenWidth - width) / 2,
               (screenHeight - height) / 2, width, height, SWP_NOZORDER);
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* content = reinterpret_cast<DialogContent*>(lParam);
      content->Window = dialog;
      SetWindowTextW(dialog, content->Caption.c_str());
      LayOut(dialog, *content);
      return FALSE;  // the focus is set already
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

#pragma pack(push, 2)
struct EmptyDialogTemplate {
  DLGTEMPLATE Header;
  // No menu, the predefined dialog class and no title: zeros that only the
  // system reads.
  // cppcheck-suppress unusedStructMember
  WORD MenuClassAndTitle[3];
};
#pragma pack(pop)

}  // namespace

void ShowMessageDialog(const char* text, unsigned codePage,
                       const WideText& programPath) {
  // With the common controls 6 manifest, XP creates no button unless the
  // library has been loaded.
  InitCommonControls();
  DialogContent content;
  content.Caption = ProgramTitle(programPath);
  content.Text = Widen(text, codePage);
  content.Font = CreateMessageFont();

  alignas(DWORD) EmptyDialogTemplate dialogTemplate{};
  dialogTemplate.Header.style = DialogStyle;

  const UniqueHhook copyHook(SetWindowsHookExW(
      WH_MSGFILTER, FilterDialogMessage, nullptr, GetCurrentThreadId()));
  shownDialog = &content;
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.Header,
                          nullptr, DialogProcedure,
                          reinterpret_cast<LPARAM>(&content));
  shownDialog = nullptr;
}
