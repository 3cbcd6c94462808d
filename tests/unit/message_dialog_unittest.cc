#include "platform/message_dialog.h"

#include <gtest/gtest.h>

#include "tests/support/growing_text_support.h"

namespace {

struct TitleCase {
  WideText path;
  WideText stem;
};

const TitleCase TitleCases[] = {
    {L"D:\\Course\\START.EXE", L"START"},
    {L"D:\\Course\\MyCourse.Setup.exe", L"MyCourse"},
    {L"D:\\Cour.se\\start", L"start"},  // a dot in the folder does not count
    {L"start.exe", L"start"},
    {L"D:\\Course\\.exe", L""},
    // A full-width solidus is a letter of the name, not a separator.
    {L"D:\\\x041A\x0443\x0440\x0441\\\x041A\x0423\x0420\x0421\xFF0F"
     L"1.EXE",
     L"\x041A\x0423\x0420\x0421\xFF0F"
     L"1"},
};

TEST(TitleStemTest, FileNameCutBeforeFirstDot) {
  for (const TitleCase& c : TitleCases)
    EXPECT_EQ(TitleStem(c.path), c.stem) << testing::PrintToString(c.path);
}

struct FirstCharacterCase {
  WideText text;
  std::size_t length;
};

const FirstCharacterCase FirstCharacterCases[] = {
    {L"", 0},
    {L"S", 1},
    {L"\x041A\x0443", 1},
    {L"\xD835\xDC00x", 2},  // a letter beyond the basic plane
    {L"\xD835x", 1},        // an unpaired high surrogate
    {L"\xDC00\xD835", 1},   // the halves in the wrong order
};

TEST(FirstCharacterLengthTest, KeepsASurrogatePairTogether) {
  for (const FirstCharacterCase& c : FirstCharacterCases)
    EXPECT_EQ(FirstCharacterLength(c.text), c.length)
        << testing::PrintToString(c.text);
}

TEST(CopyableDialogTextTest, LaidOutAsSystemBoxesWithLineBreaksMended) {
  EXPECT_EQ(CopyableDialogText(L"Start", L"one\rtwo\r\nthree\r", L"OK"),
            L"---------------------------\r\n"
            L"Start\r\n"
            L"---------------------------\r\n"
            L"one\r\ntwo\r\nthree\r\n\r\n"
            L"---------------------------\r\n"
            L"OK   \r\n"
            L"---------------------------\r\n");
}

}  // namespace
