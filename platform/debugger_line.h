// One line for a debugger, such as a support person's log viewer, about
// something the user is not shown.
#pragma once

#include <cstddef>

#include "platform/fixed_text.h"

// Appends "<programName>: <message>" and a line feed to line. Each run of
// line breaks in message becomes one blank, so that it stays one line;
// trailing ones are dropped. Text is a std::string, a FixedText or a
// DebuggerLinePieces.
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

// Bytes of one debugger line handed over at a time: room for the error
// report's line whole; a started command line may take up to 65,534.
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
    if (piece_.size() + (lead ? 2 : 1) > PieceBytes) Flush();
    piece_.push_back(c);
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
