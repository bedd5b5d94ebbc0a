// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cerrno>
#include <string>

#include "platform/TError.h"
#include "platform/TJournalFile.h"

// Journal file held in memory, shared through Bytes, whose steps can be made
// to fail: NotRegular at open, FailWritesAfter writes (appends, in-place
// writes, replaces; -1 never), FailSync at every sync.  Counts each step.
class TFakeJournalFile : public TJournalFile {
public:
  // Opening for writing creates the file: it sets Exists, so a later OpenForReading no longer
  // throws ENOENT.
  void OpenForWriting(const std::string&) override { Open(true); }
  void OpenForReading(const std::string&) override { Open(false); }
  bool IsOpen() const override { return FOpen; }
  // substr stops at the end of Bytes, so a MaxBytes beyond the size answers the whole content.
  std::string ReadAll(uint64_t MaxBytes) override { return Bytes.substr(0, size_t(MaxBytes)); }
  uint64_t Size() override { return Bytes.size(); }
  uint64_t Append(const std::string& Text) override
  {
    // The failure check comes before the count and the change, so a refused write leaves Bytes and
    // Appends untouched.
    Write();
    ++Appends;
    const uint64_t At = Bytes.size();
    Bytes += Text;
    return At;
  }
  void WriteAt(uint64_t Offset, const std::string& Text) override
  {
    Write();
    ++InPlaceWrites;
    // Writing past the end first pads with zero bytes: "abc" with "xy" written at 5 becomes "abc",
    // two NULs, "xy".
    if (Bytes.size() < Offset + Text.size())
      Bytes.resize(size_t(Offset + Text.size()));
    Bytes.replace(size_t(Offset), Text.size(), Text);
  }
  // Truncating is not counted as a write, so FailWritesAfter never makes it fail.
  void Truncate(uint64_t Size) override { Bytes.resize(size_t(Size)); }
  void Sync() override
  {
    // Syncs counts only the syncs that succeeded.
    if (FailSync)
      throw TInOutError(EIO);
    ++Syncs;
  }
  void Replace(const std::string& Text) override
  {
    Write();
    ++Replaces;
    Bytes = Text;
  }
  void Close() override { FOpen = false; }

  std::string Bytes;
  bool Exists = true;
  bool NotRegular = false;
  // Writes still allowed before each one throws ENOSPC: with 2, the third write fails.
  int FailWritesAfter = -1;
  bool FailSync = false;
  int Appends = 0;
  int InPlaceWrites = 0;
  int Syncs = 0;
  int Replaces = 0;

private:
  // NotRegular is checked first, so it fails reading and writing alike.
  void Open(bool Writing)
  {
    if (NotRegular)
      throw TNotRegularFileError();
    if (!Exists && !Writing)
      throw TInOutError(ENOENT);
    Exists = true;
    FOpen = true;
  }
  void Write()
  {
    if (FailWritesAfter == 0)
      throw TInOutError(ENOSPC);
    if (FailWritesAfter > 0)
      --FailWritesAfter;
  }
  bool FOpen = false;
};
