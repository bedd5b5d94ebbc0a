#include <csignal>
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

TEST_F(TTextFileTest, WriteGoesThroughLinksToTheirTarget)
{
  // A relative link to a link in another directory, as a synced folder is set up.
  fs::create_directory(Path("synced"));
  Put("synced/target", "precious\r\n");
  fs::create_symlink("target", Path("synced/inner"));
  fs::create_symlink("synced/inner", Path("f"));
  WriteTextLines(Path("f"), {"a", "0", "1"});
  EXPECT_TRUE(fs::is_symlink(Path("f")));
  EXPECT_TRUE(fs::is_symlink(Path("synced/inner")));
  EXPECT_EQ(Get("synced/target"), "a\r\n0\r\n1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 2) << "no temporary left";
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "synced"), fs::directory_iterator()), 2);

  // A dangling link gets its target made.
  fs::create_symlink("synced/new", Path("g"));
  WriteTextLines(Path("g"), {"b"});
  EXPECT_TRUE(fs::is_symlink(Path("g")));
  EXPECT_EQ(Get("synced/new"), "b\r\n");

  // A loop of links is an error, and nothing is written.
  fs::create_symlink("h2", Path("h1"));
  fs::create_symlink("h1", Path("h2"));
  EXPECT_THROW(WriteTextLines(Path("h1"), {"c"}), TInOutError);
}

TEST_F(TTextFileTest, WriteKeepsModeAndOwner)
{
  const mode_t Modes[] = {0600, 0640, 0664, 0444};
  for (const mode_t Mode : Modes) {
    SCOPED_TRACE(Mode);
    Put("f", "a\r\n");
    ASSERT_EQ(::chmod(Path("f").c_str(), Mode), 0);
    struct stat Before;
    ASSERT_EQ(::stat(Path("f").c_str(), &Before), 0);
    WriteTextLines(Path("f"), {"b", "1"});
    struct stat After;
    ASSERT_EQ(::stat(Path("f").c_str(), &After), 0);
    EXPECT_NE(After.st_ino, Before.st_ino) << "still replaced whole, by a rename";
    EXPECT_EQ(After.st_mode & 07777, Mode);
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(Get("f"), "b\r\n1\r\n");
    fs::remove(Path("f"));
  }
  if (::geteuid() != 0)
    GTEST_SKIP() << "giving a file to another owner needs root";
  Put("f", "a\r\n");
  ASSERT_EQ(::chown(Path("f").c_str(), 4321, 4322), 0);
  WriteTextLines(Path("f"), {"c"});
  struct stat After;
  ASSERT_EQ(::stat(Path("f").c_str(), &After), 0);
  EXPECT_EQ(After.st_uid, 4321u);
  EXPECT_EQ(After.st_gid, 4322u);
}

TEST_F(TTextFileTest, WriteLeavesTemporariesOfLiveWritersAlone)
{
  // A live process other than this one: a child that waits.
  const pid_t Other = ::fork();
  if (Other == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(Other, 0);
  // A process id that no longer lives: a child that ended and was reaped.
  const pid_t Gone = ::fork();
  if (Gone == 0)
    ::_exit(0);
  ASSERT_GT(Gone, 0);
  ::waitpid(Gone, nullptr, 0);
  const std::string Live = "f.tmp" + std::to_string(Other) + "-77";
  const std::string Dead = "f.tmp" + std::to_string(Gone) + "-78";
  const std::string Own = "f.tmp" + std::to_string(::getpid()) + "-79";
  Put("f", "a\r\n");
  Put(Live, "another instance's write in progress");
  Put(Dead, "half");
  Put(Own, "half");
  Put("f.tmp12-x", "not ours");
  WriteTextLines(Path("f"), {"b"});
  ::kill(Other, SIGKILL);
  ::waitpid(Other, nullptr, 0);
  EXPECT_TRUE(fs::exists(Path(Live)));
  EXPECT_FALSE(fs::exists(Path(Dead)));
  EXPECT_FALSE(fs::exists(Path(Own)));
  EXPECT_TRUE(fs::exists(Path("f.tmp12-x")));
  EXPECT_EQ(Get("f"), "b\r\n");
}
