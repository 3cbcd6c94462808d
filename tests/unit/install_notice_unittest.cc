#include "launcher/install_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/install_notice_text.h"

namespace {

// Code page 1251 to UTF-8 for ASCII and the Cyrillic letters А..я, the only
// bytes the notice may hold; anything else becomes '?'.
std::string Utf8From1251(const std::string& text) {
  std::string utf8;
  for (const unsigned char byte : text) {
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else if (byte >= 0xC0) {
      const unsigned code = 0x410 + (byte - 0xC0);
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += '?';
    }
  }
  return utf8;
}

TEST(InstallNoticeTest, IsTheRussianTextInCodePage1251) {
  EXPECT_EQ(Utf8From1251(InstallNotice), ExpectedInstallNotice);
  EXPECT_EQ(InstallNoticeCodePage, 1251u);
}

TEST(InstallNoticeTest, AddressIsTheConfiguredHostsProgramsPage) {
  EXPECT_STREQ(DownloadPageAddress, EXPECTED_DOWNLOAD_PAGE_ADDRESS);
}

}  // namespace
