// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzBodies.h"

// libFuzzer's entry point: it hands every input to FuzzGridUpdate and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FuzzGridUpdate(Data, Size);
  return 0;
}
