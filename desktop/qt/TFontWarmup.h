// SPDX-License-Identifier: GPL-3.0-or-later
// Fontconfig's first use reads its whole configuration and font caches, which
// takes a large share of the start on the user-interface thread.  Started at
// the top of main, a thread of its own does that while the display connection
// and the application are set up, then asks it for the face of the forms'
// font; the first text laid out then finds both done.
#pragma once
#include <thread>

class TFontWarmup {
public:
  // Start loading the fontconfig configuration, then matching the forms' font, on a thread of its own.
  TFontWarmup();
  // Wait for it to end; also at destruction, so no thread outlives main.
  void Wait();
  ~TFontWarmup();

  TFontWarmup(const TFontWarmup&) = delete;
  TFontWarmup& operator=(const TFontWarmup&) = delete;

private:
  std::thread FThread;
};
