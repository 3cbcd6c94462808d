#include "launcher/install_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/install_notice_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// Code page 1251 to UTF-16 (UTF-32 where wchar_t is), by the system's own
// table, which knows every letter of the code page.
std::wstring WideFrom1251(const std::string& text) {
#ifdef _WIN32
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, text.data(),
                                  static_cast<int>(text.size()), &wide[0],
                                  static_cast<int>(wide.size())));
  return wide;
#else
  const iconv_t convert = iconv_open("WCHAR_T", "CP1251");
  if (convert == reinterpret_cast<iconv_t>(-1)) return L"no CP1251 here";
  std::string in = text;
  std::wstring wide(text.size(), L'\0');
  char* from = &in[0];
  std::size_t left = in.size();
  char* to = reinterpret_cast<char*>(&wide[0]);
  std::size_t room = wide.size() * sizeof(wchar_t);
  const std::size_t done = iconv(convert, &from, &left, &to, &room);
  iconv_close(convert);
  if (done == static_cast<std::size_t>(-1)) return L"not code page 1251";
  wide.resize(wide.size() - room / sizeof(wchar_t));
  return wide;
#endif
}

// The bytes linked into start.exe are its one text's, in code page 1251.
TEST(InstallNoticeTest, IsTheOneTextInCodePage1251) {
  EXPECT_EQ(WideFrom1251(InstallNotice), ExpectedWideInstallNotice);
  EXPECT_EQ(InstallNoticeCodePage, 1251u);
}

TEST(InstallNoticeTest, AddressIsTheConfiguredHostsProgramsPage) {
  EXPECT_STREQ(DownloadPageAddress, EXPECTED_DOWNLOAD_PAGE_ADDRESS);
  // Where the text names it, after two blanks.
  EXPECT_NE(std::string(ExpectedInstallNotice)
                .find("  " EXPECTED_DOWNLOAD_PAGE_ADDRESS),
            std::string::npos);
}

}  // namespace
