#include "text/growing_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/growing_text_support.h"

namespace {

// Every operation leaves the text NUL-terminated, with data() and c_str()
// the same characters, as the Win32 calls that take c_str() expect.
template <typename Char>
void ExpectWhole(const GrowingText<Char>& text,
                 const std::basic_string<Char>& expected) {
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(text.empty(), expected.empty());
  EXPECT_EQ(text.c_str()[text.size()], Char());
  EXPECT_EQ(text.c_str(), text.data());
}

TEST(GrowingTextTest, NeverGrownIsEmptyAndTerminated) {
  const NarrowText text;
  ExpectWhole(text, std::string());
  EXPECT_STREQ(text.c_str(), "");
  const WideText wide(L"");
  ExpectWhole(wide, std::wstring());
}

// One at a time past every doubling, and in pieces: nothing is lost or
// shifted when the buffer moves.
TEST(GrowingTextTest, GrowsWithoutLosingWhatItHeld) {
  NarrowText text;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const char c = static_cast<char>('a' + i % 26);
    text.push_back(c);
    expected.push_back(c);
  }
  ExpectWhole(text, expected);
  for (int i = 0; i < 50; ++i) {
    text += "0123456789";
    expected += "0123456789";
  }
  ExpectWhole(text, expected);
}

// Each new buffer is taken before the old one is freed, so every allocation
// shows as a new data(). Appending one character at a time takes about
// log2(count) of them: a buffer that grew by less than double each time
// would be copied whole at every step.
template <typename Char>
std::size_t BuffersWhileAppendingOneAtATime(std::size_t count) {
  GrowingText<Char> text;
  std::size_t buffers = 0;
  const Char* last = text.data();
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(static_cast<Char>('a' + i % 26));
    if (text.data() != last) ++buffers;
    last = text.data();
  }
  EXPECT_EQ(text.size(), count);
  return buffers;
}

TEST(GrowingTextTest, AppendingOneAtATimeAllocatesAboutLogNTimes) {
  constexpr std::size_t Count = 10000;
  std::size_t log2 = 0;  // rounded up
  while ((std::size_t{1} << log2) < Count) ++log2;
  EXPECT_LE(BuffersWhileAppendingOneAtATime<char>(Count), log2 + 1);
  EXPECT_LE(BuffersWhileAppendingOneAtATime<wchar_t>(Count), log2 + 1);
}

// A text appended to itself, or a part of itself, while its buffer moves.
TEST(GrowingTextTest, AppendsItsOwnCharacters) {
  WideText text(L"abc");
  text.append(text);
  ExpectWhole(text, std::wstring(L"abcabc"));
  text.append(text.data() + 1, 2);
  ExpectWhole(text, std::wstring(L"abcabcbc"));
  for (int i = 0; i < 8; ++i) text += text;
  EXPECT_EQ(text.size(), 8u << 8);
  EXPECT_EQ(ToStd(text).substr(text.size() - 8), L"abcabcbc");
}

TEST(GrowingTextTest, ResizeFillsOrCuts) {
  NarrowText text("abc");
  text.resize(6, 'x');
  ExpectWhole(text, std::string("abcxxx"));
  text.resize(2);
  ExpectWhole(text, std::string("ab"));
  // The room stays; what is added again is the new fill, not the old bytes.
  text.resize(4);
  ExpectWhole(text, std::string("ab\0\0", 4));
  text.clear();
  ExpectWhole(text, std::string());
  text += "z";
  ExpectWhole(text, std::string("z"));
}

TEST(GrowingTextTest, WritesThroughDataUpToItsSize) {
  WideText text(3, L'\0');
  text.data()[0] = L'x';
  text[2] = L'z';
  ExpectWhole(text, std::wstring(L"x\0z", 3));
}

TEST(GrowingTextTest, CopiesAreApartAndMovesLeaveNothing) {
  NarrowText original("course");
  NarrowText copy = original;
  copy += "s";
  ExpectWhole(original, std::string("course"));
  ExpectWhole(copy, std::string("courses"));
  copy = original;
  ExpectWhole(copy, std::string("course"));
  const NarrowText& same = copy;
  copy = same;  // to itself: kept
  ExpectWhole(copy, std::string("course"));

  NarrowText moved = std::move(original);
  ExpectWhole(moved, std::string("course"));
  // Empty after a move, and usable again.
  // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
  EXPECT_TRUE(original.empty());
  original += "again";  // NOLINT(clang-analyzer-cplusplus.Move)
  ExpectWhole(original, std::string("again"));
  moved = std::move(original);
  ExpectWhole(moved, std::string("again"));
}

struct SearchCase {
  const char* text;
  char c;
  std::size_t first;
  std::size_t last;
};

const SearchCase SearchCases[] = {
    {"", '\\', NarrowText::npos, NarrowText::npos},
    {"start.exe", '\\', NarrowText::npos, NarrowText::npos},
    {"\\", '\\', 0, 0},
    {"D:\\a\\b.exe", '\\', 2, 4},
    {"a.b.c", '.', 1, 3},
};

TEST(GrowingTextTest, FindsTheFirstAndTheLast) {
  for (const SearchCase& c : SearchCases) {
    const NarrowText text(c.text);
    EXPECT_EQ(text.find(c.c), c.first) << c.text;
    EXPECT_EQ(text.rfind(c.c), c.last) << c.text;
  }
  EXPECT_EQ(NarrowText("a.b.c").find('.', 2), 3u);
  EXPECT_EQ(NarrowText("a.b.c").find('.', 5), NarrowText::npos);
  // A NUL within the text is a character like any other.
  EXPECT_EQ(NarrowText("ab\0cd", 5).find('\0'), 2u);
}

TEST(GrowingTextTest, SubstrTakesAtMostWhatIsThere) {
  const WideText text(L"D:\\a\\b.exe");
  ExpectWhole(text.substr(0, 5), std::wstring(L"D:\\a\\"));
  ExpectWhole(text.substr(5), std::wstring(L"b.exe"));
  ExpectWhole(text.substr(5, 100), std::wstring(L"b.exe"));
  ExpectWhole(text.substr(text.size()), std::wstring());
}

// Every character counts, a NUL within the text too.
TEST(GrowingTextTest, EqualOnlyWithTheSameCharacters) {
  const NarrowText key("HKLM");
  EXPECT_TRUE(key == "HKLM");
  EXPECT_FALSE(key == "HKLM\\");
  EXPECT_FALSE(key == "HKL");
  EXPECT_FALSE(NarrowText("ab\0c", 4) == NarrowText("ab\0d", 4));
  EXPECT_TRUE(NarrowText("ab\0c", 4) == NarrowText("ab\0c", 4));
}

}  // namespace
