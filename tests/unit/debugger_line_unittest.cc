#include "platform/debugger_line.h"

#include <gtest/gtest.h>

#include "launcher/launch_sequence.h"
#include "tests/support/case_name.h"

namespace {

constexpr char Key[] =
    "HKLM\\SOFTWARE\\Classes\\OrlavinFile\\Shell\\open\\command";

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
  std::string message;
  std::string expected;
};

const MessageCase MessageCases[] = {
    {"AssociationMissing", AssociationMissingMessage(),
     std::string(Key) +
         " is missing, the environment is not installed; the install notice "
         "was shown"},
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
    {"FailedStart", FailedStartMessage(193, "\"C:\\a.txt\" \"%1\""),
     "the environment did not start, error 193: \"C:\\a.txt\" \"%1\""},
    {"FailedStartLargeCode", FailedStartMessage(0xC0000135UL, "x"),
     "the environment did not start, error 3221225781: x"},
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
