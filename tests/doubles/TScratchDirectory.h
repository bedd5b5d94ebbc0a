// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <string>

// A fresh directory under the temporary folder, removed with everything in it
// at the end; when Enter, it is the current directory meanwhile.
class TScratchDirectory {
public:
  // Make a new directory named tavrelo-Name-<unique> under the temporary folder, and enter it when Enter.
  explicit TScratchDirectory(const std::string& Name, bool Enter = false);
  // Leave the directory when entered, then remove it, write-protected parts included.
  ~TScratchDirectory();
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;
  // Answer the directory's path.
  const std::filesystem::path& Path() const { return FPath; }
  // Answer the path of Name inside the directory.
  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
  std::filesystem::path FPath;
  std::filesystem::path FOld;
};
