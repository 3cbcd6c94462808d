#include "launcher/install_notice.h"

#ifndef LAUNCHER_DOWNLOAD_HOST
#error "LAUNCHER_DOWNLOAD_HOST must name the download page's host"
#endif

#define DOWNLOAD_PAGE_ADDRESS "http://" LAUNCHER_DOWNLOAD_HOST "/programs/view/"

const char DownloadPageAddress[] = DOWNLOAD_PAGE_ADDRESS;

// Code page 1251, so that the bytes do not depend on the compiler's reading
// of the source. In UTF-8: tests/support/install_notice_text.h.
const char InstallNotice[] =
    "\xD1\xED\xE0\xF7\xE0\xEB\xE0 "
    "\xED\xE5\xEE\xE1\xF5\xEE\xE4\xE8\xEC\xEE "
    "\xF3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC "
    "\xF1\xF0\xE5\xE4\xF3 "
    "\"Orlavin 2000\""
    "\r"
    "\xE8\xE7 "
    "\xF1\xE5\xF2\xE8 "
    "Internet "
    "\xEF\xEE "
    "\xE0\xE4\xF0\xE5\xF1\xF3"
    "  " DOWNLOAD_PAGE_ADDRESS;
