// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/TDirectoryLock.h"

// The directory lock as the lock file opened with no sharing: the system
// refuses every other open until the handle closes, also when the process is killed.
class TWin32DirectoryLock : public TDirectoryLock {
public:
  TWin32DirectoryLock() = default;
  // Close the lock file's handle.
  ~TWin32DirectoryLock() override;
  TWin32DirectoryLock(const TWin32DirectoryLock&) = delete;
  TWin32DirectoryLock& operator=(const TWin32DirectoryLock&) = delete;
  // Open or create the lock file in Directory for this process alone.
  bool TryLock(const std::string& Directory) override;

private:
  void* FHandle = nullptr;
};
