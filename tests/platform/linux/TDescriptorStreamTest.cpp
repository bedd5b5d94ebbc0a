// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/TDescriptorStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A pipe whose ends close when the test ends.
struct TPipe {
  int Read = -1;
  int Write = -1;
  TPipe()
  {
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC) == 0) {
      Read = Ends[0];
      Write = Ends[1];
    }
  }
  ~TPipe()
  {
    if (Read >= 0)
      close(Read);
    if (Write >= 0)
      close(Write);
  }
  std::string Drain() const
  {
    std::string Text;
    char Chunk[65536];
    const int Flags = fcntl(Read, F_GETFL);
    fcntl(Read, F_SETFL, Flags | O_NONBLOCK);
    for (ssize_t Got; (Got = read(Read, Chunk, sizeof Chunk)) > 0;)
      Text.append(Chunk, static_cast<size_t>(Got));
    fcntl(Read, F_SETFL, Flags);
    return Text;
  }
};

} // namespace

TEST(TDescriptorStreamTest, BuffersUntilFlushedAndWritesEverythingInOrder)
{
  TPipe Pipe;
  ASSERT_GE(Pipe.Write, 0);
  TDescriptorStream Out(Pipe.Write);
  Out << "Débit E/S: " << 42 << '\n';
  EXPECT_EQ(Pipe.Drain(), "") << "a buffered stream writes nothing before its buffer fills or is flushed";
  // More than one buffer's worth: the first part goes out as the buffer fills.
  const std::string Long(10000, 'x');
  Out << Long;
  Out.flush();
  EXPECT_TRUE(Out.good());
  EXPECT_EQ(Pipe.Drain(), "Débit E/S: 42\n" + Long);
}

TEST(TDescriptorStreamTest, AnUnbufferedStreamWritesEachInsertionAtOnce)
{
  TPipe Pipe;
  ASSERT_GE(Pipe.Write, 0);
  TDescriptorStream Err(Pipe.Write, true);
  Err << "tavrelo : " << "Erreur E/S 22";
  EXPECT_EQ(Pipe.Drain(), "tavrelo : Erreur E/S 22");
}

TEST(TDescriptorStreamTest, AReaderThatWentAwayFailsTheStream)
{
  // As the console commands do, so that a closed pipe ends them rather than kills them.
  const auto Saved = std::signal(SIGPIPE, SIG_IGN);
  TPipe Pipe;
  ASSERT_GE(Pipe.Write, 0);
  close(Pipe.Read);
  Pipe.Read = -1;
  TDescriptorStream Out(Pipe.Write);
  Out << "ligne\n";
  Out.flush();
  EXPECT_FALSE(Out.good());
  std::signal(SIGPIPE, Saved);
}
