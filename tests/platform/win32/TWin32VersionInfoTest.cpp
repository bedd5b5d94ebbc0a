// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/win32/TWin32VersionInfo.h"

namespace {

// The probe program beside the tests, which carries the version resource.
std::string ProbePath()
{
  const std::string Own = OwnModulePath();
  return Own.substr(0, Own.find_last_of("\\/") + 1) + "support\\" TAVRELO_VERSION_PROBE;
}

} // namespace

TEST(Win32VersionInfo, ReadsEveryKeyOfTheResourceBack)
{
  struct TCase {
    TInfo Key;
    std::string Value;
  };
  const TCase Cases[] = {
      {CompanyName, "l'équipe Tavrelo"},
      {FileDescription, "Décompte du temps de connexion à Internet"},
      {FileVersion, "4.0.0.3"},
      {InternalName, "tavrelo"},
      {LegalCopyright, "l'équipe Tavrelo, 2003-2026"},
      {OriginalFilename, "tavrelo.exe"},
      {ProductName, "Tavrelo"},
      {ProductVersion, "4.0.0.3"},
  };
  for (const TCase& Case : Cases) {
    std::string Value = "before";
    EXPECT_TRUE(QueryVersionValue(ProbePath(), Case.Key, Value)) << NameInfoKey(Case.Key);
    EXPECT_EQ(Value, Case.Value);
  }
}

TEST(Win32VersionInfo, FilesWithoutTheResourceAnswerFalseAndKeepTheValue)
{
  // The test program itself carries no version resource.
  const std::string Paths[] = {OwnModulePath(), ProbePath() + ".missing", "C:\\windows", ""};
  for (const std::string& Path : Paths) {
    std::string Value = "kept";
    EXPECT_FALSE(QueryVersionValue(Path, ProductName, Value)) << Path;
    EXPECT_EQ(Value, "kept");
  }
  std::string Value = "kept";
  EXPECT_FALSE(QueryOwnVersionValue(FileVersion, Value));
  EXPECT_EQ(Value, "kept");
}

TEST(Win32VersionInfo, OwnModulePathNamesTheRunningProgram)
{
  const std::string Path = OwnModulePath();
  ASSERT_GE(Path.size(), 18u);
  EXPECT_EQ(Path.substr(Path.size() - 18), "platform_tests.exe");
  EXPECT_EQ(Path[1], ':') << "a full path with its drive";
}
