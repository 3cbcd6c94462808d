/*
 * Cuts the folder out of the launcher's path and joins it to the registered command, which
 * NamesNoProgram must have passed first.
 */
#include "launcher/launch_command.h"

#include "launcher/environment_contract.h"

WideText LauncherFolder(const WideText& launcherPath) {
  const std::size_t lastBackslash = launcherPath.rfind(L'\\');
  if (lastBackslash == WideText::npos) return WideText();
  // The + 1 keeps the backslash: "C:\a\start.exe" gives "C:\a\", which ProjectFileName can follow
  // directly.
  return launcherPath.substr(0, lastBackslash + 1);
}

bool NamesNoProgram(const NarrowText& registeredCommand) {
  for (std::size_t at = 0; at < registeredCommand.size(); ++at)
    if (registeredCommand[at] != ' ' && registeredCommand[at] != '\t')
      return false;
  // An empty command skips the loop and ends here.
  return true;
}

NarrowText ComposeCommandLine(const NarrowText& registeredCommand,
                              const NarrowText& launcherFolder) {
  NarrowText line = registeredCommand;
  line += " \"";
  line += launcherFolder;
  line += ProjectFileName;
  line += '"';
  line += LaunchSwitches;
  return line;
}
