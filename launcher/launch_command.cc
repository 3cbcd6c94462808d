#include "launcher/launch_command.h"

#include "launcher/environment_contract.h"

std::string LauncherFolder(const std::string& launcherPath) {
  const std::string::size_type lastBackslash = launcherPath.rfind('\\');
  if (lastBackslash == std::string::npos) return std::string();
  return launcherPath.substr(0, lastBackslash + 1);
}

std::string ComposeCommandLine(const std::string& registeredCommand,
                               const std::string& launcherPath) {
  std::string line = registeredCommand;
  line += " \"";
  line += LauncherFolder(launcherPath);
  line += ProjectFileName;
  line += '"';
  line += LaunchSwitches;
  return line;
}
