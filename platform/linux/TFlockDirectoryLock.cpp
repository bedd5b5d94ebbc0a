// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/TFlockDirectoryLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include "platform/TError.h"

bool TFlockDirectoryLock::TryLock(const std::string& Directory)
{
  const std::string Path = Directory + "/" + LockFileName;
  TFileDescriptor File = TFileDescriptor::Open(Path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A directory the user may not write to can still hold a lock file made by someone who could.
  if (!File.IsOpen() && (errno == EACCES || errno == EROFS))
    File = TFileDescriptor::Open(Path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (!File.IsOpen()) {
    // Where no lock file can be made, no program can write a counter file either.
    if (errno == EACCES || errno == EROFS || errno == ENOENT)
      return true;
    throw TInOutError(errno);
  }
  int Result;
  do
    Result = flock(File.Get(), LOCK_EX | LOCK_NB);
  while (Result != 0 && errno == EINTR);
  if (Result != 0) {
    if (errno == EWOULDBLOCK)
      return false;
    throw TInOutError(errno);
  }
  FFile = std::move(File);
  return true;
}
