// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "tests/doubles/TScratchDirectory.h"

namespace fs = std::filesystem;

// A scratch directory of its own for each text-file test, with raw byte access.
class TTextFileTest : public ::testing::Test {
protected:
  // Each test gets a fresh scratch directory; Scratch is an optional so TearDown can destroy it
  // before the next test builds its own.
  void SetUp() override
  {
    Scratch.emplace("text");
    Dir = Scratch->Path();
  }
  void TearDown() override { Scratch.reset(); }
  // Name may hold a subdirectory, such as "synced/target".
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
  void Put(const std::string& Name, const std::string& Bytes) const
  {
    // Writes the bytes unchanged; the stream is a temporary, so it is flushed and closed before
    // Put returns.
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Name) const
  {
    std::ifstream In(Path(Name), std::ios::binary);
    // Returns the whole file; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  std::optional<TScratchDirectory> Scratch;
  fs::path Dir;
};
