// The libraries that the dialogs pull in by name, loaded from the system
// folder before the first of them is shown (platform/dll_search.h).
#pragma once

// What the notice and the error box load by name, the windowing libraries
// and what they load in turn; names a system lacks are skipped. Leaves
// first: a library loads some of these from its DllMain, searching as
// usual. Common controls are not among them: the manifest's assembly gives
// those by full path from the side-by-side store.
inline constexpr const wchar_t* DialogLibraries[] = {
    L"version.dll", L"win32u.dll",  L"imm32.dll",   L"gdi32.dll",
    L"user32.dll",  L"msimg32.dll", L"dwmapi.dll",  L"uxtheme.dll",
    L"msctf.dll",   L"rpcrt4.dll",  L"combase.dll", L"ole32.dll"};
