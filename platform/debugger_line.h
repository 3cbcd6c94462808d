// One line for a debugger, such as a support person's log viewer, about
// something the user is not shown.
#pragma once

#include <cstddef>

#include "text/fixed_text.h"

// Appends text to line with each run of line breaks in it as one blank,
// so that it stays one line; trailing ones are dropped.
template <typename Text>
void AppendAsOneLine(Text& line, const char* text) {
  bool breakPending = false;
  for (; *text; ++text) {
    if (*text == '\r' || *text == '\n') {
      breakPending = true;
      continue;
    }
    if (breakPending) line.push_back(' ');
    breakPending = false;
    line.push_back(*text);
  }
}

// Appends "<programName>: <message>", " (<reason>)" when there is a reason,
// and a line feed to line, message and reason each as one line
// (AppendAsOneLine). Text is a std::string, a FixedText or a
// DebuggerLinePieces.
template <typename Text>
void AppendDebuggerLine(Text& line, const char* programName,
                        const char* message, const char* reason = nullptr) {
  for (; *programName; ++programName) line.push_back(*programName);
  line.push_back(':');
  line.push_back(' ');
  AppendAsOneLine(line, message);
  if (reason) {
    line.push_back(' ');
    line.push_back('(');
    AppendAsOneLine(line, reason);
    line.push_back(')');
  }
  line.push_back('\n');
}

// Bytes of one debugger line handed over at a time. A longer line goes in
// several pieces: the error report's text alone may take 3,072 bytes (its
// ANSI buffer), and a started command line, of fewer than 32,767 UTF-16
// units, up to three bytes a unit in a UTF-8 code page.
inline constexpr std::size_t DebuggerPieceBytes = 1024;

// A line taken byte by byte and handed to write(const char*) in pieces of
// at most PieceBytes bytes, never splitting a double-byte character: a
// longer line is split, not cut, so that a viewer that joins the pieces up
// to the line feed sees it whole. Allocates nothing. isLeadByte(c) tells
// the first byte of a double-byte character in the line's code page.
template <std::size_t PieceBytes, typename IsLeadByte, typename Write>
class DebuggerLinePieces {
 public:
  static_assert(PieceBytes >= 2, "room for a double-byte character");

  DebuggerLinePieces(IsLeadByte isLeadByte, Write write)
      : isLeadByte_(isLeadByte), write_(write) {}
  DebuggerLinePieces(const DebuggerLinePieces&) = delete;
  DebuggerLinePieces& operator=(const DebuggerLinePieces&) = delete;
  ~DebuggerLinePieces() { Flush(); }

  void push_back(char c) {
    const bool lead = !trailNext_ && isLeadByte_(c);
    // A double-byte character goes into one piece whole.
    if (lead && piece_.size() + 2 > PieceBytes) Flush();
    if (!piece_.push_back(c)) {
      Flush();
      piece_.push_back(c);
    }
    trailNext_ = lead;
  }

  // Hands over what is held; nothing when nothing is.
  void Flush() {
    if (piece_.empty()) return;
    write_(piece_.c_str());
    piece_.clear();
  }

 private:
  IsLeadByte isLeadByte_;
  Write write_;
  FixedText<char, PieceBytes + 1> piece_;  // and its NUL
  bool trailNext_ = false;
};
