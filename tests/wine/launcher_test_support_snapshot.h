// Snapshots of what a program could change on this machine, the registry
// and the files, taken before and after it runs, to compare.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

// Lists every level below a place.
inline constexpr int EveryLevel = 1 << 30;

// Returns the key below root\path as Wine's server saves it in one call (it
// leaves out volatile keys), each value on one line after the name of its
// key. Under Wine only: Windows saves a binary hive. A key it cannot save
// is a failure.
std::string SavedRegistrySnapshot(HKEY root, const std::wstring& path);

// Returns Wine's text of a saved key (what RegSaveKey writes there) as
// lines: each key's name, and each value on one line after it, named by
// label (HKLM\\Software) and its own path; times of change left out.
std::string SavedKeyLines(const std::string& saved, const std::string& label);

// Returns the lines only one of two snapshots holds, each marked "-" (only
// before) or "+" (only after); "" when they are the same.
std::string Differences(const std::string& before, const std::string& after);

// A registry key (Root set) or a folder (Root null) that a snapshot lists,
// and how many levels below it it goes.
struct SnapshotPlace {
  HKEY Root = nullptr;
  std::wstring Path;
  int LevelsBelow = 0;
};

// A key (its root and path) or a folder (a null root and its path).
using SnapshotPlaceName = std::pair<HKEY, std::wstring>;

// How MachineChanges lists: under Wine, drive C: and the registry as Wine
// saves it; elsewhere as on Windows. WalkedBriefly walks as on Windows,
// anywhere, within bounds of half a second: a test of the walk itself.
enum class SnapshotListing { AsThisSystemAllows, WalkedBriefly };

// What a program could change on this machine, listed once when made and
// again by Since() over the very same keys and folders, and what was made
// in them since. Under Wine: drive C: and the registry as Wine saves it.
// On Windows (or WalkedBriefly): HKCU and HKLM\SOFTWARE, the tests' scratch
// folder, %TEMP%, %APPDATA% and %LOCALAPPDATA%, walked breadth first
// within time bounds. Never the folder of the test programs or the file
// the run's output goes to, which the runner writes.
class MachineChanges {
 public:
  explicit MachineChanges(
      SnapshotListing listing = SnapshotListing::AsThisSystemAllows);
  MachineChanges(const MachineChanges&) = delete;
  MachineChanges& operator=(const MachineChanges&) = delete;

  // Returns the lines that differ from the first listing, marked as
  // Differences marks them; "" when nothing changed.
  std::string Since() const;

  // Returns what the listings leave out, one line each, with why.
  const std::string& LeftOut() const { return leftOut_; }

 private:
  std::string ListAgain() const;

  bool saved_;
  std::vector<SnapshotPlace> listed_;
  // Every key and folder found in those listed, listed or not.
  std::set<SnapshotPlaceName> found_;
  std::vector<std::wstring> leftOutPaths_;
  std::string before_;
  std::string leftOut_;
};
