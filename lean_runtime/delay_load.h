// What the delay-load helper (lean_runtime/delay_load_win.cc) asks of the
// program that links it.
#pragma once

// Called before the helper loads a delay-loaded DLL, so that the program
// can make sure where that DLL and what it loads come from. Defined by the
// platform library (platform/dll_search_win.cc); a program that delay-loads
// without it fails the link.
void BeforeDelayLoad();
