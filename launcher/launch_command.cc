#include "launcher/launch_command.h"

#include "launcher/environment_contract.h"

std::wstring LauncherFolder(const std::wstring& launcherPath) {
  const std::wstring::size_type lastBackslash = launcherPath.rfind(L'\\');
  if (lastBackslash == std::wstring::npos) return std::wstring();
  return launcherPath.substr(0, lastBackslash + 1);
}

bool NamesNoProgram(const std::string& registeredCommand) {
  return registeredCommand.find_first_not_of(" \t") == std::string::npos;
}

std::string ComposeCommandLineInFolder(const std::string& registeredCommand,
                                       const std::string& launcherFolder) {
  std::string line = registeredCommand;
  line += " \"";
  line += launcherFolder;
  line += ProjectFileName;
  line += '"';
  line += LaunchSwitches;
  return line;
}
