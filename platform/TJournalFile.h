// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

// Port to a file that grows by appends and keeps one record rewritten in
// place: the session journal.  Every failing step raises TInOutError; a path
// that names something other than a regular file raises TNotRegularFileError.
class TJournalFile {
public:
  virtual ~TJournalFile() = default;
  // Open Path for reading and writing, creating it empty when missing.
  virtual void OpenForWriting(const std::string& Path) = 0;
  // Open Path for reading only; a missing file raises TInOutError(ENOENT).
  virtual void OpenForReading(const std::string& Path) = 0;
  // Answer whether a file is open.
  virtual bool IsOpen() const = 0;
  // Answer the whole file, at most MaxBytes of it (the rest is not read).
  virtual std::string ReadAll(uint64_t MaxBytes) = 0;
  // Answer the size of the file.
  virtual uint64_t Size() = 0;
  // Write Bytes at the end of the file; answer the offset they start at.
  virtual uint64_t Append(const std::string& Bytes) = 0;
  // Write Bytes over the file's bytes at Offset.
  virtual void WriteAt(uint64_t Offset, const std::string& Bytes) = 0;
  // Cut the file to Size bytes.
  virtual void Truncate(uint64_t Size) = 0;
  // Make what was written durable (fdatasync, FlushFileBuffers).
  virtual void Sync() = 0;
  // Replace the file with Bytes in one atomic step (a synced temporary file
  // renamed over it) and keep the new file open for writing.
  virtual void Replace(const std::string& Bytes) = 0;
  // Close the file; nothing is raised.
  virtual void Close() = 0;
};

// A path that names a directory, a pipe, a device or another non-regular file.
class TNotRegularFileError : public std::exception {
public:
  const char* what() const noexcept override { return "pas un fichier ordinaire"; }
};

// Answer the system's journal file.
std::unique_ptr<TJournalFile> MakeJournalFile();
