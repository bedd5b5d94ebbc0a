// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/doubles/TAccountingRig.h"
#include "tests/doubles/TScratchDirectory.h"

// An accounting over fake services with one WAN interface whose link the
// caller switches, working on the files of the current directory.
struct TProofRig : TAccountingRig {
  // Fill the tables, prepare the state and run the first reload.
  TProofRig();
  // Run one tick with the link up or down.
  void Tick(bool LinkUp);
};

// Answer the bytes of the counter file in Dir, or an empty text when it
// cannot be read.
std::string ReadCounterBytes(const std::filesystem::path& Dir = ".");
// Answer line 2, the counted seconds, of a whole counter file.
int32_t CounterTotal(const std::string& Bytes);
// Answer whether Bytes is a whole counter file: a dd/mm/yyyy hh:mm:ss line,
// a line of digits and a line of digits, each ended by CR LF, nothing after.
bool IsWholeCounterFile(const std::string& Bytes);
