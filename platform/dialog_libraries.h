// The libraries that the dialogs pull in by name, loaded from the system
// folder before the first of them is shown (platform/dll_search.h).
#pragma once

// What the notice and the error box load by name, the windowing libraries
// and what they load in turn; names a system lacks are skipped. Leaves
// first: a library loads some of these from its DllMain, searching as
// usual. Common controls are not among them: the manifest's assembly gives
// those by full path from the side-by-side store.
// XP's language pack (lpk, and usp10 that it imports) before them all: XP's
// user32 and gdi32 load it by name as they start, and XP's KnownDLLs lack it.
// ASCII, so that each name is half the bytes.
inline constexpr const char* DialogLibraries[] = {
    "lpk.dll",   "usp10.dll",  "version.dll", "win32u.dll", "imm32.dll",
    "gdi32.dll", "user32.dll", "msimg32.dll", "dwmapi.dll", "uxtheme.dll",
    "msctf.dll", "rpcrt4.dll", "combase.dll", "ole32.dll"};
