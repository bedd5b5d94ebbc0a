// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TError.h"
#include "platform/linux/TFlockDirectoryLock.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// Checks that the lock is per directory and ends with its holder; First is an optional so that
// reset can destroy it partway through the test.
TEST(FlockDirectoryLock, OneHolderPerDirectoryUntilItGoes)
{
  TScratchDirectory Dir("lock");
  TScratchDirectory Other("lock-other");
  std::optional<TFlockDirectoryLock> First(std::in_place);
  ASSERT_TRUE(First->TryLock(Dir.Path().string()));
  // TryLock leaves a regular file named LockFileName in the directory it locks.
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir / LockFileName));

  TFlockDirectoryLock Second;
  EXPECT_FALSE(Second.TryLock(Dir.Path().string())) << "a second holder in the same directory";
  TFlockDirectoryLock Elsewhere;
  EXPECT_TRUE(Elsewhere.TryLock(Other.Path().string())) << "another directory is free";

  // Destroying First is what frees the directory, and a TFlockDirectoryLock whose earlier TryLock
  // failed can try again and succeed.
  First.reset();
  EXPECT_TRUE(Second.TryLock(Dir.Path().string())) << "the lock goes with its holder";
}

TEST(FlockDirectoryLock, AKilledHolderLeavesTheDirectoryFree)
{
  TScratchDirectory Dir("lock-kill");
  // The pipe lets the child report 'y' or 'n' once it has tried the lock, so the parent tests the
  // directory only after the child holds it.
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    TFlockDirectoryLock Held;
    const char Answer = Held.TryLock(Dir.Path().string()) ? 'y' : 'n';
    (void)!write(Ready[1], &Answer, 1);
    // The child never leaves on its own and so never runs the destructor; only the SIGKILL below
    // ends it, so any release must come from the kernel.
    for (;;)
      pause();
  }
  // Closing the parent's copy of the write end leaves the child's as the only one, so if the child
  // dies without writing, read returns 0 instead of blocking.
  close(Ready[1]);
  char Answer = 0;
  ASSERT_EQ(read(Ready[0], &Answer, 1), 1);
  close(Ready[0]);
  EXPECT_EQ(Answer, 'y');

  TFlockDirectoryLock Mine;
  EXPECT_FALSE(Mine.TryLock(Dir.Path().string())) << "held by the child";
  kill(Child, SIGKILL);
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFSIGNALED(Status));
  EXPECT_TRUE(Mine.TryLock(Dir.Path().string())) << "the kernel dropped the killed holder's lock";
}

// With LockFileName already a link to a missing file, TryLock throws TInOutError instead of
// creating the target through the link.
TEST(FlockDirectoryLock, ALockFileThatIsASymbolicLinkIsNotFollowed)
{
  TScratchDirectory Dir("lock-link");
  const std::string Target = Dir / "elsewhere";
  std::filesystem::create_symlink(Target, Dir / LockFileName);
  TFlockDirectoryLock Lock;
  EXPECT_THROW(Lock.TryLock(Dir.Path().string()), TInOutError);
  EXPECT_FALSE(std::filesystem::exists(Target)) << "nothing was created through the link";
}

} // namespace
