// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "tests/doubles/TOpenHandles.h"

int CountOpenHandles()
{
  DWORD Count = 0;
  // This counts every kernel handle of the process, not only files.
  GetProcessHandleCount(GetCurrentProcess(), &Count);
  return static_cast<int>(Count);
}
