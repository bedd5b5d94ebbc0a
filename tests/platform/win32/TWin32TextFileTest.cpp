// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#undef DeleteFile

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "platform/TError.h"
#include "platform/TTextFile.h"
#include "platform/win32/Win32Text.h"
#include "tests/platform/TTextFileFixture.h"

namespace {

// Answer the number of entries in Dir.
long EntriesIn(const fs::path& Dir) { return std::distance(fs::directory_iterator(Dir), fs::directory_iterator()); }

} // namespace

TEST_F(TTextFileTest, RefusedReplaceLeavesTheOldFileWholeAndTheRetrySucceeds)
{
  Put("f", "a\r\n1\r\n2\r\n");
  // Another program holds the file open without letting it be replaced.
  const HANDLE Holder = CreateFileW(Utf8ToWide(Path("f")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
  try {
    WriteTextLines(Path("f"), {"b", "2", "3"});
    ADD_FAILURE() << "the replace went through a file held open";
  } catch (const TInOutError& Error) {
    EXPECT_STREQ(Error.what(), "Accès au fichier refusé");
  }
  CloseHandle(Holder);
  EXPECT_EQ(Get("f"), "a\r\n1\r\n2\r\n");
  EXPECT_EQ(EntriesIn(Dir), 1) << "no temporary left";
  WriteTextLines(Path("f"), {"b", "2", "3"});
  EXPECT_EQ(Get("f"), "b\r\n2\r\n3\r\n");
}

TEST_F(TTextFileTest, ReadersSeeTheOldLinesOrTheNewNeverATornFile)
{
  const std::vector<std::string> Short = {"01/02/2026 10:00:00", "5", "1"};
  const std::vector<std::string> Long = {"05/03/2026 21:07:45", std::string(3000, '7'), "200"};
  WriteTextLines(Path("f"), Short);
  std::atomic<bool> Done{false};
  int Written = 0;
  std::vector<std::string> Refused;
  std::thread Writer([&] {
    for (int I = 0; I < 200; ++I) {
      // A replace refused while a reader holds the file is raised, as any
      // refused write is, and the next write tries again.
      try {
        WriteTextLines(Path("f"), I % 2 ? Short : Long);
        ++Written;
      } catch (const TInOutError& Error) {
        Refused.push_back(Error.what());
      }
    }
    Done = true;
  });
  int Reads = 0;
  while (!Done) {
    const std::vector<std::string> Lines = ReadTextLines(Path("f"), 3);
    ASSERT_TRUE(Lines == Short || Lines == Long) << "torn read: " << Lines[0] << " / " << Lines[1].size() << " bytes";
    ++Reads;
  }
  Writer.join();
  EXPECT_GT(Reads, 0);
  EXPECT_GT(Written, 0);
  for (const std::string& Text : Refused)
    EXPECT_EQ(Text, "Accès au fichier refusé");
  EXPECT_EQ(EntriesIn(Dir), 1) << "no temporary left";
  std::printf("%d replaced, %zu refused, %d reads\n", Written, Refused.size(), Reads);
}

TEST_F(TTextFileTest, NamesOutsideAsciiReachTheSameFile)
{
  WriteTextLines(Path("décompte.log"), {"été", "0", "1"});
  EXPECT_TRUE(FileExists(Path("décompte.log")));
  EXPECT_EQ(ReadTextLines(Path("décompte.log"), 3), (std::vector<std::string>{"été", "0", "1"}));
  EXPECT_EQ(EntriesIn(Dir), 1);
  EXPECT_TRUE(DeleteFile(Path("décompte.log")));
  EXPECT_FALSE(FileExists(Path("décompte.log")));
  EXPECT_FALSE(DeleteFile(Path("décompte.log")));
}

TEST(Win32Errors, ShowTheFrameworkTexts)
{
  struct TCase {
    unsigned long Code;
    std::string Text;
  };
  const TCase Cases[] = {
      {ERROR_FILE_NOT_FOUND, "Fichier introuvable"},
      {ERROR_PATH_NOT_FOUND, "Fichier introuvable"},
      {ERROR_TOO_MANY_OPEN_FILES, "Trop de fichiers ouverts"},
      {ERROR_ACCESS_DENIED, "Accès au fichier refusé"},
      {ERROR_SHARING_VIOLATION, "Accès au fichier refusé"},
      {ERROR_DISK_FULL, "Disque plein"},
      {ERROR_HANDLE_DISK_FULL, "Disque plein"},
      {ERROR_INVALID_DATA, "Erreur E/S " + std::to_string(EIO)}, // 13 would read as access denied
      {ERROR_NOT_READY, "Erreur E/S 21"},
      {ERROR_CANT_RESOLVE_FILENAME, "Erreur E/S 1921"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(TInOutError(ErrnoOfWin32Error(Case.Code)).what(), Case.Text) << "code " << Case.Code;
}

TEST_F(TTextFileTest, WriteLeavesTemporariesOfLiveWritersAlone)
{
  // Another live process: a child held suspended.  A process id that no
  // longer lives: a child that ended.
  const auto StartChild = [](DWORD Flags, PROCESS_INFORMATION& Child) {
    wchar_t Command[] = L"cmd.exe /c exit";
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    return CreateProcessW(nullptr, Command, nullptr, nullptr, FALSE, Flags, nullptr, nullptr, &Startup, &Child) != 0;
  };
  PROCESS_INFORMATION Live{}, Gone{};
  ASSERT_TRUE(StartChild(CREATE_SUSPENDED, Live));
  ASSERT_TRUE(StartChild(0, Gone));
  WaitForSingleObject(Gone.hProcess, INFINITE);
  CloseHandle(Gone.hThread);
  CloseHandle(Gone.hProcess);
  const std::string LiveName = "f.tmp" + std::to_string(Live.dwProcessId) + "-77";
  const std::string GoneName = "f.tmp" + std::to_string(Gone.dwProcessId) + "-78";
  const std::string OwnName = "f.tmp" + std::to_string(GetCurrentProcessId()) + "-79";
  Put("f", "a\r\n");
  Put(LiveName, "another instance's write in progress");
  Put(GoneName, "half");
  Put(OwnName, "half");
  Put("f.tmp12-x", "not ours");
  WriteTextLines(Path("f"), {"b"});
  TerminateProcess(Live.hProcess, 0);
  CloseHandle(Live.hThread);
  CloseHandle(Live.hProcess);
  EXPECT_TRUE(fs::exists(Path(LiveName)));
  EXPECT_FALSE(fs::exists(Path(GoneName)));
  EXPECT_FALSE(fs::exists(Path(OwnName)));
  EXPECT_TRUE(fs::exists(Path("f.tmp12-x")));
  EXPECT_EQ(Get("f"), "b\r\n");
}

TEST_F(TTextFileTest, AReplaceHeldForAMomentIsTriedAgainAndGoesThrough)
{
  Put("f", "a\r\n1\r\n2\r\n");
  // An antivirus opens the file for a moment, without letting it be replaced.
  const HANDLE Holder = CreateFileW(Utf8ToWide(Path("f")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(Holder, INVALID_HANDLE_VALUE);
  std::thread Release([Holder] {
    Sleep(60);
    CloseHandle(Holder);
  });
  EXPECT_NO_THROW(WriteTextLines(Path("f"), {"b", "2", "3"}));
  Release.join();
  EXPECT_EQ(Get("f"), "b\r\n2\r\n3\r\n");
  EXPECT_EQ(EntriesIn(Dir), 1) << "no temporary left";
}

TEST_F(TTextFileTest, PathsBeyondTheAnsiCodePageAreWrittenAndRead)
{
  const fs::path Named = Dir / fs::path(u8"Frédéric Łukasz");
  fs::create_directory(Named);
  const std::u8string Utf8 = (Named / "decompte_internet.log").u8string();
  const std::string File(Utf8.begin(), Utf8.end());
  WriteTextLines(File, {"05/03/2026 21:07:45", "12", "10"});
  EXPECT_EQ(ReadTextLines(File, 3), (std::vector<std::string>{"05/03/2026 21:07:45", "12", "10"}));
  EXPECT_TRUE(FileExists(File));
}

TEST_F(TTextFileTest, ReadRefusesADeviceAndAFilePastTheBound)
{
  const std::string NotRegular = "Erreur E/S " + std::to_string(EINVAL);
  for (const char* Device : {"NUL", "\\\\.\\NUL"}) {
    SCOPED_TRACE(Device);
    try {
      ReadTextLines(Device, 3);
      ADD_FAILURE() << "a device read as a file";
    } catch (const TInOutError& Error) {
      EXPECT_EQ(Error.what(), NotRegular);
    }
  }
  Put("huge", std::string(MaxTextFileBytes + 1, 'x'));
  try {
    ReadTextLines(Path("huge"), 1);
    ADD_FAILURE() << "a file past the bound was read";
  } catch (const TInOutError& Error) {
    EXPECT_EQ(std::string(Error.what()), "Erreur E/S " + std::to_string(EFBIG));
  }
  Put("bound", std::string(MaxTextFileBytes - 5, 'x') + "\r\n1\r\n");
  const std::vector<std::string> Lines = ReadTextLines(Path("bound"), 2);
  EXPECT_EQ(Lines[0], std::string(MaxLineBytes, 'x'));
  EXPECT_EQ(Lines[1], "1");
}
