// What the user is told when the environment is not installed.
#pragma once

// "http://<host>/programs/view/"; the host is a build setting.
extern const char DownloadPageAddress[];

// Russian, in code page 1251, its two lines split by a bare carriage
// return; kept exactly.
extern const char InstallNotice[];

// The code page InstallNotice is spelled in.
constexpr unsigned InstallNoticeCodePage = 1251;
