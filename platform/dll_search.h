// Where the DLLs the launcher loads on demand come from: the system folder,
// never the program's folder or the current directory, which in a course
// copied from a stick or a share may hold anything.
#pragma once

// Limits the search for DLLs loaded from now on to the system folder. Where
// the system cannot, drops the current directory from it; the dialogs'
// libraries are then kept out of the program's folder by
// LoadDialogLibrariesFromSystem alone. First thing in the entry point.
void ProtectDllSearch();

// Before a dialog: loads each DLL the dialogs pull in by name from the
// system folder by full path, so that no search for one reaches the
// program's folder. Once; they stay loaded.
void LoadDialogLibrariesFromSystem();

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
