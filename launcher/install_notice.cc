#include "launcher/install_notice.h"

#include "install_notice_bytes.h"

#ifndef LAUNCHER_DOWNLOAD_HOST
#error "LAUNCHER_DOWNLOAD_HOST must name the download page's host"
#endif

#define DOWNLOAD_PAGE_ADDRESS "http://" LAUNCHER_DOWNLOAD_HOST "/programs/view/"

const char DownloadPageAddress[] = DOWNLOAD_PAGE_ADDRESS;

// Made from launcher/install_notice.txt at build time, so that the bytes
// do not depend on the compiler's reading of the source.
const char InstallNotice[] = INSTALL_NOTICE_CP1251(DOWNLOAD_PAGE_ADDRESS);
