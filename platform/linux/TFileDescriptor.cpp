// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/TFileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TFileDescriptor::~TFileDescriptor() { Close(); }

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& Other) noexcept
{
  // Without this check a self-move would close the descriptor and then take -1 from the closed
  // Other.
  if (this != &Other) {
    Close();
    FFd = Other.Release();
  }
  return *this;
}

TFileDescriptor TFileDescriptor::Open(const std::string& Path, int Flags, mode_t Mode)
{
  int Fd;
  do
    Fd = ::open(Path.c_str(), Flags, Mode);
  while (Fd < 0 && errno == EINTR);
  return TFileDescriptor(Fd);
}

// Setting FFd to -1 keeps the destructor and Close from closing a descriptor that now belongs to
// the caller.
int TFileDescriptor::Release() noexcept
{
  const int Fd = FFd;
  FFd = -1;
  return Fd;
}

int TFileDescriptor::Close() noexcept
{
  if (FFd < 0)
    return 0;
  // Linux frees the descriptor even when close is interrupted, so it is never retried.
  const int Result = ::close(Release());
  return Result != 0 && errno != EINTR ? errno : 0;
}

ssize_t TFileDescriptor::Read(void* Buffer, size_t Size) const noexcept
{
  ssize_t Got;
  do
    Got = ::read(FFd, Buffer, Size);
  while (Got < 0 && errno == EINTR);
  return Got;
}

ssize_t TFileDescriptor::ReadAt(void* Buffer, size_t Size, uint64_t Offset) const noexcept
{
  ssize_t Got;
  do
    Got = ::pread(FFd, Buffer, Size, static_cast<off_t>(Offset));
  while (Got < 0 && errno == EINTR);
  return Got;
}

int TFileDescriptor::WriteAll(const void* Buffer, size_t Size) const noexcept
{
  const auto* Bytes = static_cast<const char*>(Buffer);
  // write may take fewer bytes than asked, so each round sends the rest from where the last one
  // stopped.
  while (Size > 0) {
    const ssize_t Put = ::write(FFd, Bytes, Size);
    if (Put < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    Bytes += Put;
    Size -= static_cast<size_t>(Put);
  }
  return 0;
}

// Text is appended to, not cleared; a 10000-byte file comes in reads of 4096, 4096 and 1808 bytes,
// then 0 ends it, and on a failing read Text keeps what came before.
int TFileDescriptor::ReadAll(std::string& Text) const
{
  char Chunk[4096];
  for (;;) {
    const ssize_t Got = Read(Chunk, sizeof Chunk);
    if (Got == 0)
      return 0;
    if (Got < 0)
      return errno;
    Text.append(Chunk, static_cast<size_t>(Got));
  }
}
