#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TError.h"
#include "platform/TTextFile.h"
#include "tests/platform/TTextFileFixture.h"

TEST_F(TTextFileTest, FailedWriteLeavesPreviousFileAndNoTemporary)
{
  Put("f", "a\r\n1\r\n2\r\n");
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  // Root ignores directory permissions, so the write runs as nobody in a child.
  const pid_t Child = ::fork();
  if (Child == 0) {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(3);
    try {
      WriteTextLines(Path("f"), {"b", "2", "3"});
      ::_exit(1);
    } catch (const TInOutError& Error) {
      ::_exit(std::string(Error.what()) == "Accès au fichier refusé" ? 0 : 2);
    }
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: the write went through, 2: another error, 3: could not drop root";
  fs::permissions(Dir, fs::perms::owner_all);
  EXPECT_EQ(Get("f"), "a\r\n1\r\n2\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(TTextFileTest, WriteReplacesPlantedLinkInsteadOfFollowingIt)
{
  Put("target", "precious\r\n");
  fs::create_symlink(Path("target"), Path("f"));
  WriteTextLines(Path("f"), {"a", "0", "1"});
  EXPECT_EQ(Get("target"), "precious\r\n");
  EXPECT_FALSE(fs::is_symlink(Path("f")));
  EXPECT_EQ(Get("f"), "a\r\n0\r\n1\r\n");
}
