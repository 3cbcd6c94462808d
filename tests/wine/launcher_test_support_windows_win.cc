// The windows, dialogs, keys, clipboard and modules of another process.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "tests/wine/launcher_test_support.h"

namespace {

// Observes and drives another process from outside, through Win32 calls on its id, handle or
// windows. A process id leads, by way of a window enumeration that stops at the first match, to a
// dialog's handle; that handle then serves to read the text and child controls and to aim key
// presses. Waiting is done by polling against a tick-count deadline, and no state is kept here
// between calls. A dialog or clipboard text that does not turn up in time comes back as null or an
// empty string, so callers must check before going on.
struct WindowSearch {
  DWORD ProcessId;
  bool DialogsOnly;
  HWND Found = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // TRUE means "go on to the next window"; only a full match returns FALSE, which ends the
  // enumeration with Found set.
  if (owner != search->ProcessId || !IsWindowVisible(window)) return TRUE;
  wchar_t windowClass[64] = L"";
  GetClassNameW(window, windowClass, 64);
  // #32770 is the window class the system gives its dialogs, message boxes included.
  if (search->DialogsOnly && std::wstring(windowClass) != L"#32770")
    return TRUE;
  search->Found = window;
  return FALSE;
}

HWND FindWindowOf(DWORD processId, bool dialogsOnly) {
  WindowSearch search{processId, dialogsOnly};
  // The result is ignored because EnumWindows also returns FALSE when the callback stops it on a
  // match; Found alone tells the outcome.
  EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
  auto* controls = reinterpret_cast<std::vector<ControlSeen>*>(context);
  wchar_t windowClass[64] = L"";
  GetClassNameW(child, windowClass, 64);
  controls->push_back(
      {windowClass, WindowText(child), GetWindowLongW(child, GWL_STYLE)});
  return TRUE;
}

}  // namespace

// Exited stays unset when the time runs out, and the process is killed, so ExitCode means
// something only with Exited. A window shown only between two polls can go unseen.
ExitSeen WaitWatchingWindows(const ProcessHandles& process, DWORD timeoutMs) {
  ExitSeen seen;
  const DWORD id = GetProcessId(process.Process.get());
  const DWORD start = GetTickCount();
  for (;;) {
    if (FindWindowOf(id, false)) seen.WindowShown = true;
    // The wait doubles as the pause between polls, and ends early when the process does.
    if (WaitForSingleObject(process.Process.get(), 20) == WAIT_OBJECT_0) break;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 0x20,
    // 32 ms.
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(process.Process.get(), 255);
      // TerminateProcess only starts the ending; this wait keeps the process from still running
      // when the caller cleans up.
      WaitForSingleObject(process.Process.get(), INFINITE);
      return seen;
    }
  }
  seen.Exited = true;
  GetExitCodeProcess(process.Process.get(), &seen.ExitCode);
  return seen;
}

HWND WaitForDialog(DWORD processId, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (HWND dialog = FindWindowOf(processId, true)) {
      Sleep(200);  // let it finish its layout and take the focus
      // The mark of a case that shows a dialog, which run-tests.cmd
      // /nodialogs must leave out (tests/wine/check-dialog-cases).
      std::printf("%s process %lu\n", DialogShownMark, processId);
      std::fflush(stdout);
      return dialog;
    }
    Sleep(20);
  }
  return nullptr;
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT crosses process boundaries; GetWindowText does not for
  // controls.
  wchar_t text[4096] = L"";
  // Receives the count of characters copied, without the terminator, so at most 4095; longer text
  // is cut.
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &length);
  return std::wstring(text, length);
}

std::vector<ControlSeen> ChildControls(HWND dialog) {
  std::vector<ControlSeen> controls;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

ErrorBoxSeen ReadErrorBox(HWND box) {
  ErrorBoxSeen seen;
  for (const ControlSeen& control : ChildControls(box)) {
    if (control.WindowClass != L"Static") continue;
    // The type is a number in the low bits, not a set of flags, so it must be masked and compared
    // whole: 0x50000003 & 0x1F is 3, SS_ICON. Of several non-empty texts the last one wins.
    if ((control.Style & SS_TYPEMASK) == SS_ICON)
      seen.IconShown = true;
    else if (!control.Text.empty())
      seen.Text = control.Text;
  }
  return seen;
}

// Returns the eight upper-case hex digits between before and after, or "" on any mismatch. With
// "at " and ".", the text "at 0040A1B2." has 3 + 8 + 1 characters and gives "0040A1B2". The size
// is checked first, so the offsets compared later lie within text.
std::wstring ReportAddress(const std::wstring& text, const std::wstring& before,
                           const std::wstring& after) {
  constexpr std::size_t Digits = 8;
  if (text.size() != before.size() + Digits + after.size() ||
      text.compare(0, before.size(), before) != 0 ||
      text.compare(before.size() + Digits, after.size(), after) != 0)
    return std::wstring();
  std::wstring address = text.substr(before.size(), Digits);
  if (address.find_first_not_of(L"0123456789ABCDEF") != std::wstring::npos)
    return std::wstring();
  return address;
}

void PressKeys(HWND target, const std::vector<WORD>& keys) {
  // A console that holds the foreground (reported of hosted Windows) would
  // take the keys: joined to its input, this thread may hand it on.
  const DWORD own = GetCurrentThreadId();
  const DWORD holder = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const bool joined =
      holder != 0 && holder != own && AttachThreadInput(own, holder, TRUE);
  SetForegroundWindow(target);
  // Detached at once, so the two threads share input state only while the foreground changes.
  if (joined) AttachThreadInput(own, holder, FALSE);
  Sleep(100);
  if (GetForegroundWindow() != target)
    std::printf(
        "[   NOTE   ] the dialog is not in the foreground; the keys "
        "may go astray\n");
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  // Released in reverse order, as a hand would: Ctrl and C become Ctrl down, C down, C up, Ctrl
  // up.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  // Goes to whatever holds the foreground, not to target by handle. One call for the whole
  // sequence keeps other input from falling between the keys.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::wstring ClipboardText(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    // Fails while another window has the clipboard open, so it is tried again until the deadline,
    // as is a clipboard still without text.
    if (OpenClipboard(nullptr)) {
      std::wstring text;
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
          // Copied before the unlock and close, since the memory stays the clipboard's and must
          // not be freed here.
          text = chars;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
      if (!text.empty()) return text;
    }
    Sleep(50);
  }
  return std::wstring();
}

void ClearClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

std::set<std::wstring> LoadedModules(DWORD processId) {
  std::set<std::wstring> modules;
  for (const auto& module : LoadedModulePaths(processId))
    modules.insert(module.first);
  return modules;
}

std::map<std::wstring, std::wstring> LoadedModulePaths(DWORD processId) {
  std::map<std::wstring, std::wstring> modules;
  // A snapshot can fail while the process's loader changes its list.
  for (int tries = 0; tries < 20 && modules.empty(); ++tries) {
    const UniqueFile snapshot(
        CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!snapshot) {
      Sleep(50);
      continue;
    }
    MODULEENTRY32W entry{};
    // Module32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot.get(), &entry); more;
         more = Module32NextW(snapshot.get(), &entry)) {
      std::wstring name = entry.szModule;
      // Keys are lower case, so KERNEL32.DLL is found as kernel32.dll; a second module of the same
      // name replaces the first one's path.
      CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
      modules[name] = entry.szExePath;
    }
  }
  return modules;
}
