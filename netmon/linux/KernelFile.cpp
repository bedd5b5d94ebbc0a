// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/linux/KernelFile.h"

#include <fcntl.h>

#include "platform/linux/TFileDescriptor.h"

bool ReadKernelFile(const std::string& Path, std::string& Text)
{
  // Cleared first, so a file that cannot be opened leaves Text empty.
  Text.clear();
  // O_CLOEXEC keeps the descriptor out of executed programs.
  const TFileDescriptor File = TFileDescriptor::Open(Path, O_RDONLY | O_CLOEXEC);
  return File.IsOpen() && File.ReadAll(Text) == 0;
}
