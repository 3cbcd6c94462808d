// The install notice as the user reads it, made at build time from its one
// text (launcher/install_notice.txt): the lines split by a bare carriage
// return, the download page's address where the text names it.
#pragma once

#include "install_notice_bytes.h"
#include "tests/kept_contract.h"

#define EXPECTED_DOWNLOAD_PAGE_ADDRESS \
  KEPT_DOWNLOAD_PAGE_ADDRESS_OF(LAUNCHER_DOWNLOAD_HOST)

inline constexpr char ExpectedInstallNotice[] =
    INSTALL_NOTICE_UTF8(EXPECTED_DOWNLOAD_PAGE_ADDRESS);
inline constexpr wchar_t ExpectedWideInstallNotice[] =
    INSTALL_NOTICE_UTF16(EXPECTED_DOWNLOAD_PAGE_ADDRESS);
