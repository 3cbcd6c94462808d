// What start.exe tells a debugger: one line for each outcome the user sees
// nothing of (or, for the registry error, before its box). The test is the
// debugger and reads what OutputDebugString hands it.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>

#include "tests/kept_contract.h"
#include "tests/support/case_name.h"
#include "tests/support/system_reason_win.h"
#include "tests/wine/debugger_win.h"
#include "tests/wine/launcher_fixture.h"

namespace {

constexpr std::size_t LongLineLength = 40000;
// The characters process creation takes, the closing NUL included.
constexpr std::size_t CommandLineLimit = 32767;
// The most a debugger is handed at a time (docs/behaviour.md): a longer
// line comes in pieces.
constexpr std::size_t PieceBytes = 1024;

std::string Replaced(std::string text, const std::string& placeholder,
                     const std::string& by) {
  for (std::string::size_type at = text.find(placeholder);
       at != std::string::npos; at = text.find(placeholder, at + by.size()))
    text.replace(at, placeholder.size(), by);
  return text;
}

// text with every character a pattern gives a meaning escaped.
std::string Literal(const std::string& text) {
  return std::regex_replace(text, std::regex("[.^$|()\\[\\]{}*+?\\\\]"),
                            "\\$&");
}

// The system's text for code as a pattern: what the launcher's line is to
// carry, in this run's language.
std::string SystemTextPattern(DWORD code) { return Literal(SystemText(code)); }

// When the line comes, for an outcome with a dialog.
enum class Dialog { None, LineAfter, LineBefore };

constexpr char CourseFolderPlaceholder[] = "{course}";
// "{text N}": the system's text for error N.
constexpr char SystemTextPlaceholder[] = "{text ";
constexpr char StandInPlaceholder[] = "{stand-in}";
// A text file in the scratch folder, registered as if it were a program.
constexpr char NotAProgramPlaceholder[] = "{not-a-program}";
// In the line received, the blanks a long command was padded with.
constexpr char PaddingMark[] = "<padding>";

struct DebuggerLineCase {
  const char* name;
  Seed seed;
  DWORD type;
  // The value's bytes; a REG_SZ's the command, StandInPlaceholder and
  // NotAProgramPlaceholder standing for their paths, written with its
  // closing NUL.
  std::string value;
  Dialog dialog;
  DWORD exitCode;
  // The whole line as a pattern, after the placeholders are replaced.
  std::string expected;
  std::size_t lineLength = 0;  // the command padded to this, when not 0
};

// How the lines about the association begin, as a pattern.
const std::string AssociationLine =
    "start\\.exe: " KEPT_OPEN_COMMAND_KEY_NAME_PATTERN;

const DebuggerLineCase DebuggerLineCases[] = {
    {"AssociationMissingNotice", Seed::Nothing, REG_NONE, "", Dialog::LineAfter,
     KeptExitCodeNotStarted,
     AssociationLine +
         " is missing \\(error 2: {text 2}\\), the environment is not "
         "installed; the install notice was shown\n"},
    // On screen as if missing; the line tells it apart.
    {"AssociationDeniedNotice", Seed::DeniedValue, REG_SZ, "x",
     Dialog::LineAfter, KeptExitCodeNotStarted,
     AssociationLine +
         " cannot be opened \\(error 5: {text 5}\\), the environment counts "
         "as not installed; the install notice was shown\n"},
    {"KeyWithoutDefaultValue", Seed::KeyOnly, REG_NONE, "", Dialog::None,
     KeptExitCodeNotStarted,
     AssociationLine + " has no default value that can be read \\(error 2: "
                       "{text 2}\\); nothing was started\n"},
    {"BlankCommand", Seed::Value, REG_SZ, "   ", Dialog::None,
     KeptExitCodeNotStarted,
     AssociationLine + " names no program to start \\(\"   \"\\); nothing was "
                       "started\n"},
    // Both sides of the limit: process creation takes 32,767 characters,
    // the closing NUL included. Past it, Windows and Wine would refuse the
    // line with an error of their own.
    {"LongestLineStarts", Seed::Value, REG_SZ, "{stand-in}", Dialog::None,
     KeptExitCodeEnvironmentEnded,
     "start\\.exe: started {stand-in}<padding> "
     "\"{course}\\\\" KEPT_PROJECT_FILE_NAME_PATTERN
     "\" " KEPT_LAUNCH_SWITCHES_PATTERN "\n",
     CommandLineLimit - 1},
    {"LineAtTheLimit", Seed::Value, REG_SZ, "{stand-in}", Dialog::None,
     KeptExitCodeNotStarted,
     "start\\.exe: the command line is 32767 characters long, process "
     "creation takes fewer than 32767; nothing was started\n",
     CommandLineLimit},
    {"LineTooLong", Seed::Value, REG_SZ, "{stand-in}", Dialog::None,
     KeptExitCodeNotStarted,
     "start\\.exe: the command line is 40000 characters long, process "
     "creation takes fewer than 32767; nothing was started\n",
     LongLineLength},
    // Windows gives ERROR_PATH_NOT_FOUND for the missing folder, Wine
    // ERROR_FILE_NOT_FOUND.
    {"FailedStart", Seed::Value, REG_SZ, "\"C:\\no such folder\\env.exe\"",
     Dialog::None, KeptExitCodeNotStarted,
     "start\\.exe: the environment did not start \\(error (2: {text 2}|3: "
     "{text 3})\\): \"C:\\\\no such "
     "folder\\\\env\\.exe\" \"{course}\\\\" KEPT_PROJECT_FILE_NAME_PATTERN
     "\" " KEPT_LAUNCH_SWITCHES_PATTERN "\n"},
    // A system text with an insert (%1), carried as the system gives it.
    {"NotAProgram", Seed::Value, REG_SZ, "\"{not-a-program}\"", Dialog::None,
     KeptExitCodeNotStarted,
     "start\\.exe: the environment did not start \\(error 193: {text "
     "193}\\): \"{not-a-program}\" "
     "\"{course}\\\\" KEPT_PROJECT_FILE_NAME_PATTERN
     "\" " KEPT_LAUNCH_SWITCHES_PATTERN "\n"},
    {"RegistryErrorBox", Seed::Value, REG_DWORD, std::string("\x2A\0\0\0", 4),
     Dialog::LineBefore, KeptExitCodeFatalError,
     "start\\.exe: Exception ERegistryException in module start\\.exe at "
     "[0-9A-F]{8}\\. Invalid data type for ''\\. \\(the value is REG_DWORD, "
     "type 4; REG_SZ or REG_EXPAND_SZ is taken\\)\n"},
    // A type the registry has no name for is given by its number alone.
    {"RegistryErrorBoxUnknownType", Seed::Value, 0x1234, "C:\\env.exe",
     Dialog::LineBefore, KeptExitCodeFatalError,
     "start\\.exe: Exception ERegistryException in module start\\.exe at "
     "[0-9A-F]{8}\\. Invalid data type for ''\\. \\(the value is type 4660; "
     "REG_SZ or REG_EXPAND_SZ is taken\\)\n"},
    {"Started", Seed::Value, REG_SZ, "{stand-in}", Dialog::None,
     KeptExitCodeEnvironmentEnded,
     "start\\.exe: started {stand-in} "
     "\"{course}\\\\" KEPT_PROJECT_FILE_NAME_PATTERN
     "\" " KEPT_LAUNCH_SWITCHES_PATTERN "\n"},
};

void PrintTo(const DebuggerLineCase& c, std::ostream* out) { *out << c.name; }

class DebuggerLineTest : public LauncherTest,
                         public testing::WithParamInterface<DebuggerLineCase> {
};

TEST_P(DebuggerLineTest, WritesOneLineForTheOutcome) {
  const DebuggerLineCase& c = GetParam();
  const std::wstring folder = scratch_.Path() + L"\\Course";
  const std::wstring notAProgram = scratch_.Path() + L"\\readme.txt";
  if (c.value.find(NotAProgramPlaceholder) != std::string::npos)
    WriteNotAProgram(notAProgram);
  std::string value =
      Replaced(Replaced(c.value, StandInPlaceholder, StandInCommand()),
               NotAProgramPlaceholder, Ansi(notAProgram));
  const std::size_t unpadded = value.size();
  if (c.lineLength)
    value.resize(c.lineLength - ExpectedLine("", folder).size(), ' ');
  const std::string padding = value.substr(unpadded);
  if (c.type == REG_SZ) value += '\0';
  const DeniedKeyRestorer restorer(c.seed == Seed::DeniedValue);
  ASSERT_TRUE(SeedAssociation(c.seed, c.type, value));
  DoNotWait();

  Debugger debugger(LayOutCourse(folder), scratch_.Path(), ExitTimeoutMs);
  const DWORD id = debugger.ProcessId();
  ASSERT_NE(id, 0u) << "start.exe did not start";
  if (c.dialog != Dialog::None) {
    HWND dialog = WaitForDialog(id, ExitTimeoutMs);
    EXPECT_NE(dialog, nullptr);
    // The process is held while its line is collected, so a line written
    // before the dialog is in by the time the dialog shows.
    EXPECT_EQ(debugger.LinesSoFar(), c.dialog == Dialog::LineBefore ? 1u : 0u)
        << (c.dialog == Dialog::LineBefore ? "no line before the dialog"
                                           : "a line before the dialog");
    if (dialog) PressKeys(dialog, {VK_RETURN});
  }
  const DebuggedRun run = debugger.Wait();

  EXPECT_TRUE(run.Exited);
  EXPECT_EQ(run.ExitCode, c.exitCode);
  std::string expected = Replaced(
      Replaced(
          Replaced(c.expected, CourseFolderPlaceholder, Literal(Ansi(folder))),
          StandInPlaceholder, Literal(StandInCommand())),
      NotAProgramPlaceholder, Literal(Ansi(notAProgram)));
  for (const DWORD code : {0, 2, 3, 5, 193})
    expected =
        Replaced(expected, SystemTextPlaceholder + std::to_string(code) + "}",
                 SystemTextPattern(code));
  ASSERT_EQ(run.Lines.size(), 1u);
  EXPECT_LE(run.LongestPiece, PieceBytes) << "bytes handed over at once";
  // The padding stands apart: a pattern of thousands of characters is too
  // deep for the regex engine.
  const std::string line = padding.empty()
                               ? run.Lines[0]
                               : Replaced(run.Lines[0], padding, PaddingMark);
  EXPECT_TRUE(std::regex_match(line, std::regex(expected)))
      << line << "\ndoes not match\n"
      << expected;
}

INSTANTIATE_TEST_SUITE_P(Cases, DebuggerLineTest,
                         testing::ValuesIn(DebuggerLineCases), CaseName());

// The bytes of the character that byte begins in the ANSI code page: in
// UTF-8 by its high bits (IsDBCSLeadByte is false for every byte there), in
// a double-byte code page two for a lead byte.
std::size_t CharacterBytesHere(char byte) {
  const auto lead = static_cast<BYTE>(byte);
  if (GetACP() == CP_UTF8)
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return IsDBCSLeadByte(lead) ? 2 : 1;
}

// The first offset in line at which a piece ends inside a character of
// more than one byte in the ANSI code page; npos when none does.
std::size_t SplitInsideACharacter(const std::string& line,
                                  const std::vector<std::size_t>& pieces) {
  std::vector<bool> starts(line.size() + 1, false);  // a character's start
  for (std::size_t at = 0; at < line.size();) {
    starts[at] = true;
    at += CharacterBytesHere(line[at]);
  }
  starts[line.size()] = true;
  std::size_t end = 0;
  for (const std::size_t length : pieces) {
    end += length;
    if (end > line.size() || !starts[end]) return end;
  }
  return std::string::npos;
}

// A long line of letters of two bytes (a double-byte code page) or three
// (UTF-8) is split between characters: runs of them on either side of a
// single-byte blank, so that the split points fall on every byte of a
// character, whatever the line's beginning. The UTF-8 code page has
// MaxCharSize 4 and no lead bytes (Microsoft's "CPINFO structure" page).
TEST_F(LauncherTest, DebuggerLinePiecesSplitNoCharacter) {
  CPINFO codePage{};
  GetCPInfo(CP_ACP, &codePage);
  if (codePage.MaxCharSize < 2)
    GTEST_SKIP() << "needs an ANSI code page of characters of more than one "
                 << "byte; this one is " << GetACP()
                 << ". Under Wine the ja_JP run has 932, the hi_IN run 65001";
  const std::string letters = Ansi(
      L"\x65E5\x672C\x8A9E\x306E\x30C6\x30AD\x30B9\x30C8\x30BD"
      L"\x8868");
  const std::size_t letterBytes = GetACP() == CP_UTF8 ? 3 : 2;
  ASSERT_EQ(letters.size(), 10 * letterBytes)
      << "the letters are not of " << letterBytes << " bytes here";
  std::string letterRun;
  while (letterRun.size() < 3 * PieceBytes) letterRun += letters;
  const std::string command =
      "\"C:\\no such folder\\env.exe\" " + letterRun + " " + letterRun;
  ASSERT_TRUE(WriteCommand(command));
  DoNotWait();
  const std::wstring folder = scratch_.Path() + L"\\Course";

  Debugger debugger(LayOutCourse(folder), scratch_.Path(), ExitTimeoutMs);
  ASSERT_NE(debugger.ProcessId(), 0u) << "start.exe did not start";
  const DebuggedRun run = debugger.Wait();

  EXPECT_TRUE(run.Exited);
  EXPECT_EQ(run.ExitCode, KeptExitCodeNotStarted);
  ASSERT_EQ(run.Lines.size(), 1u);
  const std::string& line = run.Lines[0];
  EXPECT_NE(line.find(ExpectedLine(command, folder)), std::string::npos)
      << "the line does not carry the command whole: " << line;
  EXPECT_GT(run.PieceLengths[0].size(), 1u) << "came in one piece";
  EXPECT_LE(run.LongestPiece, PieceBytes) << "bytes handed over at once";
  const std::size_t split = SplitInsideACharacter(line, run.PieceLengths[0]);
  EXPECT_EQ(split, std::string::npos)
      << "a piece ends inside a character, at byte " << split << " of "
      << line.size();
}

}  // namespace
