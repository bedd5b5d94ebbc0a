// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Name of the lock file that a running program holds in its directory.
inline constexpr const char* LockFileName = "tavrelo.lock";

// Port to the lock by which one running program owns the counter files of a
// directory.  The lock goes with the object, or with the process however it ends.
class TDirectoryLock {
public:
  virtual ~TDirectoryLock() = default;
  // Take the lock on Directory for as long as this object lives; answer false
  // when another process holds it.  Raises TInOutError when it cannot be asked.
  virtual bool TryLock(const std::string& Directory) = 0;
};
