#include "platform/debugger_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "launcher/debugger_messages.h"
#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/growing_text_support.h"

namespace {

constexpr char Key[] = KEPT_OPEN_COMMAND_KEY_NAME;

struct LineCase {
  const char* name;
  std::string programName;
  std::string message;
  std::string line;
};

const LineCase LineCases[] = {
    {"PlainMessage", "start.exe", "started env.exe",
     "start.exe: started env.exe\n"},
    {"RenamedProgram", "Physics.exe", "x", "Physics.exe: x\n"},
    {"EmptyMessage", "start.exe", "", "start.exe: \n"},
    // The error report's text, CR LF between its lines and after the last.
    {"LineBreaksBecomeOneBlank", "start.exe", "Exception E at 1.\r\nText.\r\n",
     "start.exe: Exception E at 1. Text.\n"},
    {"BareBreaks", "start.exe", "a\rb\nc", "start.exe: a b c\n"},
    {"LeadingBreak", "start.exe", "\r\na", "start.exe:  a\n"},
    {"BlanksKept", "start.exe", "  a  ", "start.exe:   a  \n"},
};

class DebuggerLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(DebuggerLineTest, PrefixesTheProgramAndKeepsOneLine) {
  std::string line;
  AppendDebuggerLine(line, GetParam().programName.c_str(),
                     GetParam().message.c_str());
  EXPECT_EQ(line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebuggerLineTest, testing::ValuesIn(LineCases),
                         CaseName());

struct MessageCase {
  const char* name;
  NarrowText message;
  std::string expected;
};

const MessageCase MessageCases[] = {
    {"AssociationMissing",
     AssociationMissingMessage(2, "error 2: File not found."),
     std::string(Key) +
         " is missing (error 2: File not found.), the environment is not "
         "installed; the install notice was shown"},
    // Any other reason the key does not open: it only counts as missing.
    {"AssociationDenied",
     AssociationMissingMessage(5, "error 5: Access denied."),
     std::string(Key) +
         " cannot be opened (error 5: Access denied.), the environment counts "
         "as not installed; the install notice was shown"},
    // Found, then opened with none of the reading rights: the last open's
    // code.
    {"UnreadableKey", UnreadableKeyMessage("error 5: Access denied."),
     std::string(Key) +
         " opened for the existence test but not for reading (error 5: "
         "Access denied.); nothing was started"},
    {"UnreadableValue", UnreadableValueMessage("error 2: File not found."),
     std::string(Key) +
         " has no default value that can be read (error 2: File not "
         "found.); nothing was started"},
    {"EmptyCommand", UnusableCommandMessage(""),
     std::string(Key) +
         " names no program to start (\"\"); nothing was started"},
    {"BlankCommand", UnusableCommandMessage(" \t"),
     std::string(Key) +
         " names no program to start (\" \t\"); nothing was started"},
    {"LineTooLong", LineTooLongMessage(40000, 32767),
     "the command line is 40000 characters long, process creation takes "
     "fewer than 32767; nothing was started"},
    {"UncountableLine", UncountableLineMessage(),
     "the command line's length in characters cannot be counted; nothing was "
     "started"},
    {"FailedStart",
     FailedStartMessage("error 193: Bad EXE format.", "\"C:\\a.txt\" \"%1\""),
     "the environment did not start (error 193: Bad EXE format.): "
     "\"C:\\a.txt\" \"%1\""},
    // The system's text as FormatMessage gives it, line break and all.
    {"ReasonWithSystemText", ErrorReason(5, "Access is denied.\r\n"),
     "error 5: Access is denied."},
    {"ReasonTextTrimmed", ErrorReason(2, " a  b \t\r\n"), "error 2:  a  b"},
    {"ReasonWithoutText", ErrorReason(0xC0000135UL, ""), "error 3221225781"},
    {"ReasonOfBlankText", ErrorReason(7, " \r\n"), "error 7"},
    // A value that holds no text: its type is the reason, by name where
    // the registry has one (the first, the last, one between), else by
    // number alone.
    {"WrongTypeNone", WrongTypeReason(0),
     "the value is REG_NONE, type 0; REG_SZ or REG_EXPAND_SZ is taken"},
    {"WrongTypeDword", WrongTypeReason(4),
     "the value is REG_DWORD, type 4; REG_SZ or REG_EXPAND_SZ is taken"},
    {"WrongTypeQword", WrongTypeReason(11),
     "the value is REG_QWORD, type 11; REG_SZ or REG_EXPAND_SZ is taken"},
    {"WrongTypeUnknown", WrongTypeReason(12),
     "the value is type 12; REG_SZ or REG_EXPAND_SZ is taken"},
    // The folder as the project path carries it, the code page by number.
    {"NoExactFolder", NoExactFolderMessage("C:\\Caf?\\", 1251),
     "the folder C:\\Caf?\\ has no exact spelling in code page 1251 and no "
     "short name; the project path names no folder"},
    {"Started", StartedMessage("env.exe \"C:\\c\\main\\main.prj\" /run"),
     "started env.exe \"C:\\c\\main\\main.prj\" /run"},
};

class OutcomeMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(OutcomeMessageTest, SaysWhatHappened) {
  EXPECT_EQ(GetParam().message, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutcomeMessageTest,
                         testing::ValuesIn(MessageCases), CaseName());

}  // namespace

namespace {

// A double-byte code page where 0x81 to 0x9F lead a character, as in 932.
constexpr unsigned DoubleByteCodePage = 932;
bool LeadsAPair(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0x9F;
}

struct PiecesCase {
  const char* name;
  unsigned codePage;
  std::string message;
  std::vector<std::string> pieces;  // of at most 8 bytes each
};

const PiecesCase PiecesCases[] = {
    {"ShortLineInOnePiece", DoubleByteCodePage, "ab", {"p: ab\n"}},
    {"ExactlyOnePiece", DoubleByteCodePage, "abcd", {"p: abcd\n"}},
    {"SplitNotCut",
     DoubleByteCodePage,
     "abcdefghijklmn",
     {"p: abcde", "fghijklm", "n\n"}},
    // A pair that would straddle the end of a piece starts the next.
    {"PairKeptWhole",
     DoubleByteCodePage,
     "abcd\x81xy",
     {"p: abcd", "\x81xy\n"}},
    // A trail byte in the lead range is not taken for a lead.
    {"TrailInLeadRange",
     DoubleByteCodePage,
     "abc\x81\x81z",
     {"p: abc\x81\x81", "z\n"}},
    // The UTF-8 code page, where IsDBCSLeadByte is false for every byte: a
    // sequence of two, three or four bytes that would straddle the end of
    // a piece starts the next; one that fits stays.
    {"Utf8PairKeptWhole",
     Utf8CodePage,
     "abcd\xC3\xA9x",
     {"p: abcd", "\xC3\xA9x\n"}},
    {"Utf8PairFits", Utf8CodePage, "abc\xC3\xA9x", {"p: abc\xC3\xA9", "x\n"}},
    {"Utf8ThreeKeptWhole",
     Utf8CodePage,
     "abc\xE6\x97\xA5z",
     {"p: abc", "\xE6\x97\xA5z\n"}},
    {"Utf8FourKeptWhole",
     Utf8CodePage,
     "abcd\xF0\x9F\x98\x80",
     {"p: abcd", "\xF0\x9F\x98\x80\n"}},
    // A double-byte code page's lead byte is a continuation byte in UTF-8.
    {"Utf8HasNoLeadBytes", Utf8CodePage, "abcde\x81z", {"p: abcde", "\x81z\n"}},
};

void PrintTo(const PiecesCase& c, std::ostream* out) { *out << c.name; }

class DebuggerLinePiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(DebuggerLinePiecesTest, SplitsAtPieceSizeKeepingCharactersWhole) {
  std::vector<std::string> written;
  {
    const auto write = [&written](const char* piece) {
      written.emplace_back(piece);
    };
    // As WriteDebuggerLine asks, with IsDBCSLeadByte's answers.
    const unsigned codePage = GetParam().codePage;
    const auto characterBytes = [codePage](char c) {
      return CharacterBytes(codePage, c,
                            codePage != Utf8CodePage && LeadsAPair(c));
    };
    const std::string& message = GetParam().message;
    DebuggerLinePieces<8, decltype(characterBytes), decltype(write)> line(
        characterBytes, write);
    AppendDebuggerLine(line, "p", message.c_str());
  }
  EXPECT_EQ(written, GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebuggerLinePiecesTest,
                         testing::ValuesIn(PiecesCases), CaseName());

}  // namespace
