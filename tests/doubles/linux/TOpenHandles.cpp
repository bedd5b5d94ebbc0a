// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/doubles/TOpenHandles.h"

#include <filesystem>

int CountOpenHandles()
{
  int Count = 0;
  // Each entry of /proc/self/fd is one open descriptor, including the iterator's own.
  for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++Count;
  return Count;
}
