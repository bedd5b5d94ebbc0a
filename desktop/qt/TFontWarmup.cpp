// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TFontWarmup.h"

#include <fontconfig/fontconfig.h>

#include "desktop/qt/windows/WindowHelpers.h"
#include <system_error>

TFontWarmup::TFontWarmup()
{
  // FcInit keeps the configuration it loads as the current one, with an atomic swap: a second caller
  // meanwhile loads its own and keeps the first.  Without a thread, the first text loads it as before.
  try {
    FThread = std::thread([] {
      FcInit();
      // The face of the splash's and the banner's texts: fontconfig's matching, off the start's path too.
      PrepareFormFont();
    });
  } catch (const std::system_error&) {
  }
}

void TFontWarmup::Wait()
{
  if (FThread.joinable())
    FThread.join();
}

TFontWarmup::~TFontWarmup()
{
  Wait();
}
