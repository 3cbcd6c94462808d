// One line for a debugger, such as a support person's log viewer, about
// something the user is not shown.
#pragma once

// Appends "<programName>: <message>" and a line feed to line. Each run of
// line breaks in message becomes one blank, so that it stays one line;
// trailing ones are dropped. Text is a std::string or, where nothing may
// allocate, a FixedText.
template <typename Text>
void AppendDebuggerLine(Text& line, const char* programName,
                        const char* message) {
  for (; *programName; ++programName) line.push_back(*programName);
  line.push_back(':');
  line.push_back(' ');
  bool breakPending = false;
  for (; *message; ++message) {
    if (*message == '\r' || *message == '\n') {
      breakPending = true;
      continue;
    }
    if (breakPending) line.push_back(' ');
    breakPending = false;
    line.push_back(*message);
  }
  line.push_back('\n');
}
