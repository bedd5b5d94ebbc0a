// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/doubles/TScratchDirectory.h"

#include <atomic>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Give back write permission below Dir, so that a test that took it away can still be cleaned up.
void AllowRemoval(const fs::path& Dir)
{
  // Errors are ignored throughout: removal goes on with whatever can be restored.
  std::error_code Ignored;
  fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ignored);
  // Each directory is made writable when the iterator reaches it, before the iterator descends
  // into it; symbolic links are skipped so nothing outside gets changed.
  for (auto It = fs::recursive_directory_iterator(Dir, fs::directory_options::skip_permission_denied, Ignored);
       It != fs::recursive_directory_iterator(); It.increment(Ignored))
    if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
      fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
}

} // namespace

TScratchDirectory::TScratchDirectory(const std::string& Name, bool Enter)
{
  // Names differ by a per-process random seed and a shared serial; when create_directories answers
  // false because the name exists, the loop tries the next serial.
  static std::atomic<unsigned> Serial{0};
  static const unsigned Seed = std::random_device{}();
  for (;;) {
    FPath = fs::temp_directory_path() /
            ("tavrelo-" + Name + "-" + std::to_string(Seed) + "-" + std::to_string(Serial++));
    if (fs::create_directories(FPath))
      break;
  }
  if (Enter) {
    FOld = fs::current_path();
    fs::current_path(FPath);
  }
}

TScratchDirectory::~TScratchDirectory()
{
  std::error_code Ignored;
  // An empty FOld means the directory was never entered. Leaving it first means the current
  // directory is not the one being removed.
  if (!FOld.empty())
    fs::current_path(FOld, Ignored);
  AllowRemoval(FPath);
  fs::remove_all(FPath, Ignored);
}
