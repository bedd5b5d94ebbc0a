// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/TDirectoryLock.h"
#include "platform/linux/TFileDescriptor.h"

// The directory lock as an exclusive flock on the lock file, which the kernel
// drops when the descriptor closes, so also when the process is killed.
class TFlockDirectoryLock : public TDirectoryLock {
public:
  // Open or create the lock file in Directory and lock it without waiting.
  bool TryLock(const std::string& Directory) override;

private:
  TFileDescriptor FFile;
};
