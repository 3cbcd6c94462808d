// What the lean test probes share: the mode they are started in, and two
// threads let go at once. No C library to lean on.
#pragma once

#include <windows.h>

#include <cstddef>

#include "platform/handles_win.h"

// Whether the command line ends in " " mode.
inline bool Asks(const wchar_t* mode) {
  const wchar_t* line = GetCommandLineW();
  std::size_t lineLength = 0;
  std::size_t modeLength = 0;
  while (line[lineLength]) ++lineLength;
  while (mode[modeLength]) ++modeLength;
  if (lineLength < modeLength + 1) return false;
  const wchar_t* tail = line + lineLength - modeLength;
  if (tail[-1] != L' ') return false;
  for (std::size_t at = 0; at < modeLength; ++at)
    if (tail[at] != mode[at]) return false;
  return true;
}

// Two threads of routine, each given the event Start, which is set once
// both may be waiting for it: they go on as nearly at once as they can be
// made to.
struct ThreadsAtOnce {
  UniqueHandle Start;
  UniqueHandle First;
  UniqueHandle Second;
};

inline ThreadsAtOnce StartTwoThreadsAtOnce(LPTHREAD_START_ROUTINE routine) {
  ThreadsAtOnce threads;
  threads.Start.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  threads.First.reset(
      CreateThread(nullptr, 0, routine, threads.Start.get(), 0, nullptr));
  threads.Second.reset(
      CreateThread(nullptr, 0, routine, threads.Start.get(), 0, nullptr));
  Sleep(200);
  SetEvent(threads.Start.get());
  return threads;
}
