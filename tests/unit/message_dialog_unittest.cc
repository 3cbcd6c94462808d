#include "platform/message_dialog.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
  const char* path;
  const char* stem;
};

const TitleCase TitleCases[] = {
    {"D:\\Course\\START.EXE", "START"},
    {"D:\\Course\\MyCourse.Setup.exe", "MyCourse"},
    {"D:\\Cour.se\\start", "start"},  // a dot in the folder does not count
    {"start.exe", "start"},
    {"D:\\Course\\.exe", ""},
};

TEST(TitleStemTest, FileNameCutBeforeFirstDot) {
  for (const TitleCase& c : TitleCases)
    EXPECT_EQ(TitleStem(c.path), c.stem) << c.path;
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
