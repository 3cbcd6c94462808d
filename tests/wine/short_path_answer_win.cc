// The launcher's ShortPathOf in its test builds: as a volume without short
// names (exFAT, ReFS, NTFS with 8.3 names off) answers, where
// GetShortPathNameW gives the path back unchanged (its documentation); with
// LAUNCHER_SHORT_PATH_FAILS, as a call that fails. Wine gives every long
// name a short form, so only these builds take the launcher's branch for a
// folder that has none.
#include "platform/module_path_win.h"

WideText ShortPathOf(const WideText& path) {
#ifdef LAUNCHER_SHORT_PATH_FAILS
  static_cast<void>(path);
  return WideText();
#else
  return path;
#endif
}
