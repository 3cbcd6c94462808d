// How a program started by a network path (\\server\share\...) is given
// its own path (GetModuleFileNameW), and what a test of the launcher there
// can make of it. Platform-free, so that the decision is tested anywhere.
#pragma once

#include <string>

enum class OwnPathForm {
  AsStarted,  // Windows, Wine 10
  // Wine 8: UNC\server\share\..., without the leading "\\"; a launcher
  // there can name no project that opens.
  WithoutLeadingBackslashes,
  Wrong,  // any other: the system's fault, or the test's
};

// The form of given, the path a program started as started got as its
// own; Wine's form counts only under Wine.
inline OwnPathForm FormOfOwnPath(bool underWine, const std::string& given,
                                 const std::string& started) {
  if (given == started) return OwnPathForm::AsStarted;
  const bool network = started.size() > 2 && started.compare(0, 2, "\\\\") == 0;
  if (underWine && network && given == "UNC" + started.substr(1))
    return OwnPathForm::WithoutLeadingBackslashes;
  return OwnPathForm::Wrong;
}
