// The launcher's folder in a code page that lacks some of its letters,
// where the folder has no short name: Windows makes none on exFAT, ReFS
// and NTFS with 8.3 names off, and GetShortPathNameW then gives the path
// back unchanged (its documentation); Wine makes one for every long name.
// The spelling passed must never be the near one that names a folder beside
// it. Run once in each of 1251, 1252, 932 and the UTF-8 code page 65001;
// here through the seam of AnsiLauncherFolder with the real SpellInAnsi,
// end to end in folder_spelling_launch_wintest.cc.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "launcher/launch_command.h"
#include "platform/ansi_text_win.h"
#include "tests/support/case_name.h"
#include "tests/support/growing_text_std.h"

namespace {

// A folder in a code page, as the real SpellInAnsi spells it.
struct SpellingCase {
  const char* name;
  unsigned codePage;
  std::wstring folder;  // the launcher's, with its closing backslash
  std::string spelled;  // what the command line carries
  bool exact;
  // Not exact: what best fit makes of it, which names another folder.
  std::string nearSpelling;
};

const SpellingCase SpellingCases[] = {
    {"CyrillicExact", 1251, L"C:\\\x041A\x0443\x0440\x0441\\",
     "C:\\\xCA\xF3\xF0\xF1\\", true, ""},
    // A folder Cafe beside it.
    {"LetterIn1251", 1251, L"C:\\Caf\xE9\\", "C:\\Caf?\\", false, "C:\\Cafe\\"},
    // A full-width solidus: the subfolder 1 of C:\Курс.
    {"SolidusIn1251", 1251,
     L"C:\\\x041A\x0443\x0440\x0441\xFF0F"
     L"1\\",
     "C:\\\xCA\xF3\xF0\xF1?1\\", false, "C:\\\xCA\xF3\xF0\xF1/1\\"},
    {"LatinExact", 1252, L"C:\\Caf\xE9\\", "C:\\Caf\xE9\\", true, ""},
    // A folder Curs beside it.
    {"CircumflexIn1252", 1252, L"C:\\\x0108urs\\", "C:\\?urs\\", false,
     "C:\\Curs\\"},
    {"SolidusIn1252", 1252,
     L"C:\\Kurs\xFF0F"
     L"1\\",
     "C:\\Kurs?1\\", false, "C:\\Kurs/1\\"},
    {"SolidusExactIn932", 932,
     L"C:\\Kurs\xFF0F"
     L"1\\",
     "C:\\Kurs\x81\x5E"
     "1\\",
     true, ""},
    {"LetterIn932", 932, L"C:\\Caf\xE9\\", "C:\\Caf?\\", false, "C:\\Cafe\\"},
    // The yen sign's best fit in 932 is the backslash: a subfolder.
    {"YenIn932", 932,
     L"C:\\Kurs\xA5"
     L"1\\",
     "C:\\Kurs?1\\", false, "C:\\Kurs\\1\\"},
    // UTF-8 spells every character, a pair of surrogates too, but not one
    // alone, which becomes U+FFFD, itself a letter a folder can hold.
    {"LetterInUtf8", 65001, L"C:\\Caf\xE9\\", "C:\\Caf\xC3\xA9\\", true, ""},
    {"SurrogatePairInUtf8", 65001, L"C:\\\xD83D\xDE00\\",
     "C:\\\xF0\x9F\x98\x80\\", true, ""},
    {"LoneSurrogateInUtf8", 65001,
     L"C:\\Kurs\xD800"
     L"1\\",
     "C:\\Kurs?1\\", false,
     "C:\\Kurs\xEF\xBF\xBD"
     "1\\"},
};

// What the volume answers for the folder's short form.
struct ShortPathAnswer {
  const char* name;
  bool folderItself;  // else ""
};

const ShortPathAnswer ShortPathAnswers[] = {
    // A volume that makes no short names.
    {"FolderItself", true},
    // A call that fails.
    {"Nothing", false},
};

class FolderSpellingTest : public testing::TestWithParam<ShortPathAnswer> {};

// Whether the table has cases for this ANSI code page; Windows runs the
// tests in the machine's own only.
template <typename Case, std::size_t Count>
bool HasCasesHere(const Case (&cases)[Count]) {
  return std::any_of(cases, cases + Count,
                     [](const Case& c) { return c.codePage == GetACP(); });
}

TEST_P(FolderSpellingTest, NeverANearSpelling) {
  if (!HasCasesHere(SpellingCases))
    GTEST_SKIP() << "no case for the ANSI code page " << GetACP()
                 << "; the table has 1251, 1252, 932 and 65001";
  for (const SpellingCase& c : SpellingCases) {
    if (c.codePage != GetACP()) continue;
    SCOPED_TRACE(c.name);
    const WideText folder = ToGrowing(c.folder);
    if (!c.exact) {
      ASSERT_EQ(ToStd(SpellInAnsi(folder).Text), c.nearSpelling)
          << "best fit here names no folder beside it: no test";
    }
    int asked = 0;
    const auto shortPathOf = [&](const WideText& of) {
      ++asked;
      EXPECT_EQ(ToStd(of), c.folder);
      return GetParam().folderItself ? of : WideText();
    };

    WideText launcherPath = folder;
    launcherPath += L"start.exe";
    const auto spelled =
        AnsiLauncherFolder(launcherPath, SpellInAnsi, shortPathOf);

    EXPECT_EQ(ToStd(spelled.Text), c.spelled);
    EXPECT_EQ(spelled.Exact, c.exact);
    EXPECT_EQ(asked, c.exact ? 0 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderSpellingTest,
                         testing::ValuesIn(ShortPathAnswers), CaseName());

}  // namespace
