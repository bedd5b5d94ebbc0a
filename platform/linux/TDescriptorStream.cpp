// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/TDescriptorStream.h"

#include <cerrno>
#include <unistd.h>

TDescriptorStream::TBuffer::TBuffer(int Fd) : FFd(Fd) { setp(FData.data(), FData.data() + FData.size()); }

bool TDescriptorStream::TBuffer::Drain()
{
  const char* Next = pbase();
  // write may take only part of the buffer, so the loop resumes from Next up to pptr until all is
  // sent, retrying a write a signal interrupted.
  while (Next < pptr()) {
    const ssize_t Written = ::write(FFd, Next, static_cast<size_t>(pptr() - Next));
    if (Written < 0 && errno == EINTR)
      continue;
    if (Written <= 0) {
      // What was not taken is dropped: the reader is gone or the file is full.
      setp(FData.data(), FData.data() + FData.size());
      return false;
    }
    Next += Written;
  }
  setp(FData.data(), FData.data() + FData.size());
  return true;
}

TDescriptorStream::TBuffer::int_type TDescriptorStream::TBuffer::overflow(int_type Char)
{
  if (!Drain())
    return traits_type::eof();
  // An eof argument is only a flush request: after the drain nothing is stored, and a non-eof
  // value reports success.
  if (traits_type::eq_int_type(Char, traits_type::eof()))
    return traits_type::not_eof(Char);
  *pptr() = traits_type::to_char_type(Char);
  pbump(1);
  return Char;
}

int TDescriptorStream::TBuffer::sync() { return Drain() ? 0 : -1; }

TDescriptorStream::TDescriptorStream(int Fd, bool Unbuffered) : std::ostream(nullptr), FBuffer(Fd)
{
  // The ostream base is built before the FBuffer member exists, so it starts with no buffer and
  // gets FBuffer only here.
  rdbuf(&FBuffer);
  if (Unbuffered)
    setf(std::ios_base::unitbuf);
}

TDescriptorStream::~TDescriptorStream()
{
  if (good())
    flush();
}
