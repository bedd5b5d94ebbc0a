// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// An open file descriptor, closed when it leaves scope.  Every call retries
// when a signal interrupts it.
class TFileDescriptor {
public:
  // Take ownership of Fd; a negative value holds nothing.
  explicit TFileDescriptor(int Fd = -1) noexcept : FFd(Fd) {}
  ~TFileDescriptor();
  TFileDescriptor(TFileDescriptor&& Other) noexcept : FFd(Other.Release()) {}
  TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept;
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;

  // Open Path with Flags (and Mode for a created file); hold nothing and keep errno on failure.
  static TFileDescriptor Open(const std::string& Path, int Flags, mode_t Mode = 0);

  // Answer the descriptor, or -1.
  int Get() const noexcept { return FFd; }
  // Answer whether a descriptor is held.
  bool IsOpen() const noexcept { return FFd >= 0; }
  // Give the descriptor up without closing it.
  int Release() noexcept;
  // Close now; answer the errno of a failing close, or 0.  An interrupted close counts as closed.
  int Close() noexcept;

  // Read up to Size bytes; answer the count, 0 at the end, or -1 with errno set.
  ssize_t Read(void* Buffer, size_t Size) const noexcept;
  // Read up to Size bytes at Offset; as Read.
  ssize_t ReadAt(void* Buffer, size_t Size, uint64_t Offset) const noexcept;
  // Write all Size bytes; answer 0, or the errno of the failing write.
  int WriteAll(const void* Buffer, size_t Size) const noexcept;
  // Read to the end of the file into Text; answer 0, or the errno of the failing read.
  int ReadAll(std::string& Text) const;

private:
  int FFd;
};
