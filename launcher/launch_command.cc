#include "launcher/launch_command.h"

#include "launcher/environment_contract.h"

namespace {

template <typename Text>
Text FolderOf(const Text& path) {
  const typename Text::size_type lastBackslash = path.rfind('\\');
  if (lastBackslash == Text::npos) return Text();
  return path.substr(0, lastBackslash + 1);
}

}  // namespace

std::string LauncherFolder(const std::string& launcherPath) {
  return FolderOf(launcherPath);
}

std::wstring LauncherFolder(const std::wstring& launcherPath) {
  return FolderOf(launcherPath);
}

std::string AnsiLauncherFolder(const std::wstring& launcherPath,
                               const AnsiSpeller& spellInAnsi,
                               const ShortPathFinder& shortPathOf) {
  const std::wstring folder = LauncherFolder(launcherPath);
  AnsiSpelling own = spellInAnsi(folder);
  if (own.Exact) return std::move(own.Text);
  // A near letter would name another folder, a default character none.
  const std::wstring shortFolder = shortPathOf(folder);
  if (!shortFolder.empty()) {
    AnsiSpelling spelledShort = spellInAnsi(shortFolder);
    if (spelledShort.Exact) return std::move(spelledShort.Text);
  }
  // No spelling names it; the environment will report the missing project.
  return std::move(own.Text);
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

std::string ComposeCommandLine(const std::string& registeredCommand,
                               const std::string& launcherPath) {
  return ComposeCommandLineInFolder(registeredCommand,
                                    LauncherFolder(launcherPath));
}
