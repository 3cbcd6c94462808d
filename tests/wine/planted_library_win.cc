// A DLL that stands for one planted beside a program under a system DLL's
// name. It exports nothing; loading it leaves "<its file name>.loaded" in
// the folder PLANTED_LIBRARY_MARKERS names, or beside itself.
#include <windows.h>

#include <string>

#include "platform/handles_win.h"

namespace {

constexpr wchar_t MarkerFolderVariable[] = L"PLANTED_LIBRARY_MARKERS";
constexpr DWORD LongestPath = 32768;

std::wstring OwnPath(HINSTANCE instance) {
  std::wstring path(LongestPath, L'\0');
  path.resize(GetModuleFileNameW(instance, &path[0], LongestPath));
  return path;
}

void LeaveMarker(HINSTANCE instance) {
  const std::wstring path = OwnPath(instance);
  const std::wstring::size_type slash = path.rfind(L'\\');
  std::wstring folder(LongestPath, L'\0');
  folder.resize(
      GetEnvironmentVariableW(MarkerFolderVariable, &folder[0], LongestPath));
  if (folder.empty()) folder = path.substr(0, slash);
  const std::wstring marker =
      folder + L"\\" + path.substr(slash + 1) + L".loaded";
  const UniqueFile file(CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
  if (!file) return;
  DWORD written = 0;
  const std::string process = std::to_string(GetCurrentProcessId()) + "\r\n";
  WriteFile(file.get(), process.data(), static_cast<DWORD>(process.size()),
            &written, nullptr);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMarker(instance);
  return TRUE;
}
