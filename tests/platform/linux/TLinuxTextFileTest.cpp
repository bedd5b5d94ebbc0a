// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <fcntl.h>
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
      ::_exit(std::string(Error.what()) == "Accès au fichier refusé : impossible de créer un fichier dans le dossier « " +
                                                 fs::canonical(Dir).string() + " »"
                  ? 0
                  : 2);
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

namespace {

// Run Body in a child that SIGALRM ends after 10 s, so a read that blocks
// fails the test instead of hanging it; answer the child's exit code, or 128
// plus the signal that ended it.
template <typename TBody>
int InBoundedChild(TBody Body)
{
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::alarm(10);
    ::_exit(Body());
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// Read Path in a bounded child: 0 when it raised exactly Expected, 1 when it
// read lines, 2 when it raised another text.
int ReadRaises(const std::string& Path, const std::string& Expected)
{
  return InBoundedChild([&] {
    try {
      ReadTextLines(Path, 3);
      return 1;
    } catch (const TInOutError& Error) {
      if (Expected != Error.what())
        std::fprintf(stderr, "raised '%s'\n", Error.what());
      return Expected == Error.what() ? 0 : 2;
    }
  });
}

} // namespace

TEST_F(TTextFileTest, ReadRefusesWhatIsNotARegularFileWithoutBlocking)
{
  const std::string NotRegular = "Erreur E/S " + std::to_string(EINVAL);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  EXPECT_EQ(ReadRaises(Path("fifo"), NotRegular), 0) << "a FIFO (142: the read blocked)";
  // A FIFO with a writer that never writes: the open would not block, the read would.
  const int Writer = ::open(Path("fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(Writer, 0);
  EXPECT_EQ(ReadRaises(Path("fifo"), NotRegular), 0) << "a FIFO held open by a writer";
  ::close(Writer);
  fs::create_symlink("/dev/zero", Path("zero"));
  EXPECT_EQ(ReadRaises(Path("zero"), NotRegular), 0) << "a link to /dev/zero";
  EXPECT_EQ(ReadRaises("/dev/zero", NotRegular), 0) << "/dev/zero itself";
  fs::create_directory(Path("dir"));
  EXPECT_EQ(ReadRaises(Path("dir"), "Erreur E/S " + std::to_string(EISDIR)), 0) << "a directory";
  fs::create_symlink("dir", Path("dirlink"));
  EXPECT_EQ(ReadRaises(Path("dirlink"), "Erreur E/S " + std::to_string(EISDIR)), 0) << "a link to a directory";
}

TEST_F(TTextFileTest, ReadRefusesAHugeFileAndReadsABoundOfALongLine)
{
  // A sparse 2 GB file: 2 GB of NUL bytes on one line.
  Put("huge", "");
  fs::resize_file(Path("huge"), uint64_t(2) << 30);
  EXPECT_EQ(ReadRaises(Path("huge"), "Erreur E/S " + std::to_string(EFBIG)), 0) << "142: the read ran for seconds";
  // A file of just the bound reads; its first line keeps MaxLineBytes bytes.
  Put("bound", std::string(MaxTextFileBytes - 5, 'x') + "\r\n1\r\n");
  const std::vector<std::string> Lines = ReadTextLines(Path("bound"), 2);
  EXPECT_EQ(Lines[0], std::string(MaxLineBytes, 'x'));
  EXPECT_EQ(Lines[1], "1");
  Put("over", std::string(MaxTextFileBytes + 1, 'x'));
  EXPECT_THROW(ReadTextLines(Path("over"), 1), TInOutError);
}

TEST_F(TTextFileTest, ReadFollowsALinkToARegularFile)
{
  Put("target", "a\r\n1\r\n");
  fs::create_symlink("target", Path("link"));
  EXPECT_EQ(ReadTextLines(Path("link"), 2), (std::vector<std::string>{"a", "1"}));
}

TEST_F(TTextFileTest, WriteLeavesWhatIsNotARegularFileInPlace)
{
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_symlink("fifo", Path("link"));
  EXPECT_THROW(WriteTextLines(Path("link"), {"a"}), TInOutError);
  EXPECT_TRUE(fs::is_fifo(Path("fifo"))) << "the FIFO was replaced";
  fs::create_directory(Path("dir"));
  EXPECT_THROW(WriteTextLines(Path("dir"), {"a"}), TInOutError);
  EXPECT_TRUE(fs::is_directory(Path("dir")));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 3) << "no temporary left";
}
