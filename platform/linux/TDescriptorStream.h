// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <ostream>
#include <streambuf>

// An output stream onto a descriptor the program does not own (1 or 2),
// written with write(2).  A write that fails, EPIPE once the reader of a
// pipe has gone, sets the stream's badbit.  The console commands and the
// start's messages go through it rather than std::cout and std::cerr: the
// standard streams' header makes every start set up the eight standard
// streams and their locales, some 300 KB of the C++ library touched for a
// desktop program that mostly never writes a line.
class TDescriptorStream : public std::ostream {
public:
  // Write to Fd; Unbuffered sends each insertion at once, as std::cerr does.
  explicit TDescriptorStream(int Fd, bool Unbuffered = false);
  ~TDescriptorStream() override;
  TDescriptorStream(const TDescriptorStream&) = delete;
  TDescriptorStream& operator=(const TDescriptorStream&) = delete;

private:
  class TBuffer : public std::streambuf {
  public:
    explicit TBuffer(int Fd);

  protected:
    int_type overflow(int_type Char) override;
    int sync() override;

  private:
    // Write what is buffered; answer false when the descriptor refused it.
    bool Drain();
    int FFd;
    std::array<char, 4096> FData{};
  };
  TBuffer FBuffer;
};
