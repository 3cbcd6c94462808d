// Linked into every test program: no crash, missing disk or unopenable file
// of this program, or of any program it starts (the mode is inherited),
// waits for someone to close a system dialog. start.exe's own flags are its
// own; only the tests run this.
#include <windows.h>

namespace {

const UINT NoErrorDialogs = [] {
  return SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
                      SEM_NOOPENFILEERRORBOX);
}();

}  // namespace
