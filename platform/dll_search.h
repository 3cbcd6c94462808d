// Where the DLLs the launcher loads on demand come from: the system folder,
// never the program's folder or the current directory, which in a course
// copied from a stick or a share may hold anything.
#pragma once

// Limits the search for DLLs loaded from now on to the system folder. Where
// the system cannot, drops the current directory from it. First thing in
// the entry point.
//
// Either way, before the first call into a delay-loaded library (only the
// dialogs make one), every DLL the dialogs pull in by name is loaded once by
// full path from the system folder, so that no search for one reaches the
// program's folder; they stay loaded.
void ProtectDllSearch();

// While it lives, processes started get the system's default DLL search,
// not the one ProtectDllSearch left for this process.
class DefaultDllSearchForChildren {
 public:
  DefaultDllSearchForChildren();
  DefaultDllSearchForChildren(const DefaultDllSearchForChildren&) = delete;
  DefaultDllSearchForChildren& operator=(const DefaultDllSearchForChildren&) =
      delete;
  ~DefaultDllSearchForChildren();
};
