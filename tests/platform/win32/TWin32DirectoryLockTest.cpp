// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "platform/win32/TWin32DirectoryLock.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

TEST(Win32DirectoryLock, OneHolderPerDirectoryUntilItGoes)
{
  TScratchDirectory Dir("lock");
  TScratchDirectory Other("lock-other");
  std::optional<TWin32DirectoryLock> First(std::in_place);
  ASSERT_TRUE(First->TryLock(Dir.Path().string()));
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir / LockFileName));

  TWin32DirectoryLock Second;
  EXPECT_FALSE(Second.TryLock(Dir.Path().string())) << "a second holder in the same directory";
  TWin32DirectoryLock Elsewhere;
  EXPECT_TRUE(Elsewhere.TryLock(Other.Path().string())) << "another directory is free";

  First.reset();
  EXPECT_TRUE(Second.TryLock(Dir.Path().string())) << "the lock goes with its holder";
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir / LockFileName)) << "the lock file stays for the next start";
}

} // namespace
