// The helper that dlltool's delay-import stubs call on the first call into
// a delay-loaded function: loads the DLL, fills in the function's slot and
// returns the address, which the stub then jumps to. Only what start.exe
// needs: no notification or failure hooks, no unloading, no bound imports.
#include <windows.h>
#include <delayimp.h>

#include "lean_runtime/program_hooks.h"

// The image's own start, defined by the linker.
extern "C" IMAGE_DOS_HEADER imageBase __asm__("___ImageBase");

namespace {

// What dlltool writes: addresses relative to the image. The older form,
// with absolute addresses, is refused.
constexpr DWORD DescriptorAttributes = dlattrRva;

// The standard delay-load exception, its code and the DelayLoadInfo, which
// debuggers know. Nothing handles it, so the unhandled-exception filter
// ends the program in the error box with the code (C06D007E for the DLL,
// C06D007F for a function), which says what was missing. A handler that
// continues may leave an address in pfnCur for the call to go on to.
[[gnu::noinline]] FARPROC RaiseDelayLoadFailure(DWORD error,
                                                DelayLoadInfo& info) {
  info.cb = sizeof info;
  info.dwLastError = GetLastError();
  const ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(&info);
  RaiseException(VcppException(ERROR_SEVERITY_ERROR, error), 0, 1, &argument);
  return info.pfnCur;
}

}  // namespace

// Under the name the stubs call. Two threads may come here for the same
// slot at once (the error box may be shown from a fresh thread): both
// store the same handle and the same address, so the second write changes
// nothing; the second reference to the DLL is given back.
extern "C" FARPROC WINAPI DelayLoadHelper(
    PCImgDelayDescr descriptor, FARPROC* slot) __asm__("___delayLoadHelper2@8");

extern "C" FARPROC WINAPI DelayLoadHelper(PCImgDelayDescr descriptor,
                                          FARPROC* slot) {
  char* const image = reinterpret_cast<char*>(&imageBase);
  DelayLoadInfo info{};
  info.pidd = descriptor;
  info.ppfn = slot;
  info.szDll = image + descriptor->rvaDLLName;
  if (descriptor->grAttrs != DescriptorAttributes)
    return RaiseDelayLoadFailure(ERROR_INVALID_PARAMETER, info);

  // The slot's place in the address table is its name's in the name table.
  const auto* const addresses =
      reinterpret_cast<FARPROC*>(image + descriptor->rvaIAT);
  const auto* const names =
      reinterpret_cast<const IMAGE_THUNK_DATA32*>(image + descriptor->rvaINT);
  const DWORD name = names[slot - addresses].u1.AddressOfData;
  info.dlp.fImportByName = !IMAGE_SNAP_BY_ORDINAL32(name);
  if (info.dlp.fImportByName)
    info.dlp.szProcName =
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(image + name)->Name;
  else
    info.dlp.dwOrdinal = IMAGE_ORDINAL32(name);

  auto* const module =
      reinterpret_cast<volatile LONG*>(image + descriptor->rvaHmod);
  HMODULE library = reinterpret_cast<HMODULE>(*module);
  if (!library) {
    BeforeDelayLoad();
    // By name with the usual search, as mingw-w64's helper loads it, so the
    // windowing libraries come from where they came from with it; the
    // program has narrowed that search first (ProtectDllSearch).
    library = LoadLibraryA(info.szDll);
    if (!library) return RaiseDelayLoadFailure(ERROR_MOD_NOT_FOUND, info);
    // Another thread's load got the same handle: one reference is enough.
    if (InterlockedExchange(module, reinterpret_cast<LONG>(library)) ==
        reinterpret_cast<LONG>(library))
      FreeLibrary(library);
  }
  info.hmodCur = library;

  auto* const address = GetProcAddress(
      library, info.dlp.fImportByName ? info.dlp.szProcName
                                      : MAKEINTRESOURCEA(info.dlp.dwOrdinal));
  if (!address) return RaiseDelayLoadFailure(ERROR_PROC_NOT_FOUND, info);
  *slot = address;
  return address;
}
