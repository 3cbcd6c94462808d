// The install notice as the user reads it, the one expectation the tests
// hold it to: Russian, its two lines split by a bare carriage return, the
// download page's address after two blanks.
#pragma once

#define EXPECTED_DOWNLOAD_PAGE_ADDRESS \
  "http://" LAUNCHER_DOWNLOAD_HOST "/programs/view/"

// prefix: nothing for UTF-8, L for the system's wide characters.
#define EXPECTED_INSTALL_NOTICE(prefix) \
  prefix##"Сначала необходимо установить среду \"Orlavin 2000\"\r" \
          "из сети Internet по адресу  " EXPECTED_DOWNLOAD_PAGE_ADDRESS

inline constexpr char ExpectedInstallNotice[] = EXPECTED_INSTALL_NOTICE();
inline constexpr wchar_t ExpectedWideInstallNotice[] =
    EXPECTED_INSTALL_NOTICE(L);
