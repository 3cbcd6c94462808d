// Any registered command and any launcher path: the folder is the path up to
// its last backslash, and the line is the command, the quoted project beside
// the launcher and the switches, byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "launcher/launch_command.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string command = input.ConsumeRandomLengthString();
  const std::string path = input.ConsumeRemainingBytesAsString();

  const std::string folder = LauncherFolder(path);
  if (path.find('\\') == std::string::npos) {
    Check(folder.empty());
  } else {
    Check(StartsWith(path, folder));
    Check(folder.back() == '\\');
    Check(path.find('\\', folder.size()) == std::string::npos);
  }

  const std::string line = ComposeCommandLine(command, path);
  const std::string tail =
      "main\\main.prj\" /NoTitle /NoMenu /NoStatus /NoTools /run";
  Check(line.size() == command.size() + 2 + folder.size() + tail.size());
  Check(StartsWith(line, command + " \"" + folder));
  Check(line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
  return 0;
}
