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

// The UTF-8 code page (CP_UTF8), which Windows 10 and later can make the
// ANSI code page.
inline constexpr unsigned Utf8CodePage = 65001;

// The bytes of the character that first begins in the ANSI code page
// codePage, leadByte being IsDBCSLeadByte's answer for it. UTF-8 has no lead
// bytes (GetCPInfo gives MaxCharSize 4 and none; Microsoft's "CPINFO
// structure" and "Use UTF-8 code pages in Windows apps" pages), so there a
// sequence's first byte tells its length (a continuation byte out of place
// counts as one, a byte UTF-8 never holds as four); elsewhere a lead byte
// begins two.
inline std::size_t CharacterBytes(unsigned codePage, char first,
                                  bool leadByte) {
  const auto lead = static_cast<unsigned char>(first);
  if (codePage == Utf8CodePage)
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return leadByte ? 2 : 1;
}

// A line taken byte by byte and handed to write(const char*) in pieces of
// at most PieceBytes bytes, never splitting a character: a longer line is
// split, not cut, so that a viewer that joins the pieces up to the line
// feed sees it whole. Allocates nothing. characterBytes(c) tells the bytes
// of the character that c begins (CharacterBytes).
template <std::size_t PieceBytes, typename CharacterBytesOf, typename Write>
class DebuggerLinePieces {
 public:
  static_assert(PieceBytes >= 4, "room for a character of four bytes");

  DebuggerLinePieces(CharacterBytesOf characterBytes, Write write)
      : characterBytes_(characterBytes), write_(write) {}
  DebuggerLinePieces(const DebuggerLinePieces&) = delete;
  DebuggerLinePieces& operator=(const DebuggerLinePieces&) = delete;
  ~DebuggerLinePieces() { Flush(); }

  void push_back(char c) {
    if (bytesLeft_ > 0) {
      --bytesLeft_;  // within a character, which has its room
    } else {
      const std::size_t bytes = characterBytes_(c);
      // A character goes into one piece whole.
      if (piece_.size() + bytes > PieceBytes) Flush();
      bytesLeft_ = bytes - 1;
    }
    piece_.push_back(c);
  }

  // Hands over what is held; nothing when nothing is.
  void Flush() {
    if (piece_.empty()) return;
    write_(piece_.c_str());
    piece_.clear();
  }

 private:
  CharacterBytesOf characterBytes_;
  Write write_;
  FixedText<char, PieceBytes + 1> piece_;  // and its NUL
  std::size_t bytesLeft_ = 0;              // of the character being taken
};
