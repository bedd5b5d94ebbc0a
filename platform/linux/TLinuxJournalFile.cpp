// SPDX-License-Identifier: GPL-3.0-or-later
// The journal file on Linux: pwrite in place, appends at the known end,
// fdatasync, and a replace through a synced temporary renamed over the file.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TError.h"
#include "platform/TJournalFile.h"
#include "platform/linux/TFileDescriptor.h"

namespace {

// Every open goes through the private Open, which records FPath; Replace builds its temporary's
// name from FPath and reopens FPath afterwards, so it needs an earlier open.
class TLinuxJournalFile : public TJournalFile {
public:
  void OpenForWriting(const std::string& Path) override { Open(Path, O_RDWR | O_CREAT); }
  void OpenForReading(const std::string& Path) override { Open(Path, O_RDONLY); }
  bool IsOpen() const override { return FFile.IsOpen(); }

  // Reads from offset 0 with pread in chunks of at most 64 KiB until MaxBytes or the end; for
  // MaxBytes 100000 on a larger file it asks for 65536, then 34464 bytes.
  std::string ReadAll(uint64_t MaxBytes) override
  {
    std::string Text;
    char Buffer[65536];
    uint64_t Offset = 0;
    while (Offset < MaxBytes) {
      const size_t Want = size_t(std::min<uint64_t>(sizeof Buffer, MaxBytes - Offset));
      const ssize_t Got = FFile.ReadAt(Buffer, Want, Offset);
      if (Got < 0)
        throw TInOutError(errno);
      if (Got == 0)
        break;
      Text.append(Buffer, size_t(Got));
      Offset += uint64_t(Got);
    }
    return Text;
  }

  uint64_t Size() override
  {
    struct stat Info;
    if (::fstat(FFile.Get(), &Info) != 0)
      throw TInOutError(errno);
    return uint64_t(Info.st_size);
  }

  // The file's size at the call is where Bytes land, and that offset is what is answered.
  uint64_t Append(const std::string& Bytes) override
  {
    const uint64_t At = Size();
    WriteAt(At, Bytes);
    return At;
  }

  void WriteAt(uint64_t Offset, const std::string& Bytes) override
  {
    size_t Done = 0;
    while (Done < Bytes.size()) {
      // pwrite may take only part of the bytes, so each round writes the rest at Offset + Done; an
      // interrupted call is retried.
      const ssize_t n = ::pwrite(FFile.Get(), Bytes.data() + Done, Bytes.size() - Done, off_t(Offset + Done));
      if (n < 0) {
        if (errno == EINTR)
          continue;
        throw TInOutError(errno);
      }
      Done += size_t(n);
    }
  }

  void Truncate(uint64_t Size) override
  {
    if (::ftruncate(FFile.Get(), off_t(Size)) != 0)
      throw TInOutError(errno);
  }

  void Sync() override
  {
    if (::fdatasync(FFile.Get()) != 0)
      throw TInOutError(errno);
  }

  void Replace(const std::string& Bytes) override
  {
    const std::string Temp = FPath + ".tmp" + std::to_string(::getpid());
    {
      TFileDescriptor New = TFileDescriptor::Open(Temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (!New.IsOpen())
        throw TInOutError(errno);
      // The data is written and fsynced before the rename, so the name never points at a file
      // whose bytes are not yet stored; on any failure the temporary is unlinked and the old file
      // stays.
      int Error = New.WriteAll(Bytes.data(), Bytes.size());
      if (Error == 0 && ::fsync(New.Get()) != 0)
        Error = errno;
      if (Error == 0)
        Error = New.Close();
      if (Error == 0 && ::rename(Temp.c_str(), FPath.c_str()) != 0)
        Error = errno;
      if (Error != 0) {
        ::unlink(Temp.c_str());
        throw TInOutError(Error);
      }
    }
    const size_t Slash = FPath.rfind('/');
    // For "/var/j" the directory is "/", for "j" it is "."; its fsync makes the rename lasting,
    // and a failure of that fsync is ignored.
    const std::string Directory = Slash == std::string::npos ? "." : Slash == 0 ? "/" : FPath.substr(0, Slash);
    const TFileDescriptor Dir = TFileDescriptor::Open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir.IsOpen())
      ::fsync(Dir.Get());
    // The held descriptor still refers to the file that was renamed over, so the new file at FPath
    // is opened in its place.
    Open(FPath, O_RDWR);
  }

  void Close() override { FFile.Close(); }

private:
  void Open(const std::string& Path, int Flags)
  {
    FFile.Close();
    // FPath changes even when the open below fails.
    FPath = Path;
    // O_NONBLOCK so that a FIFO put in the journal's place does not hang the open.
    TFileDescriptor File = TFileDescriptor::Open(Path, Flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (!File.IsOpen()) {
      if (errno == EISDIR)
        throw TNotRegularFileError();
      throw TInOutError(errno);
    }
    struct stat Info;
    if (::fstat(File.Get(), &Info) != 0)
      throw TInOutError(errno);
    if (!S_ISREG(Info.st_mode))
      throw TNotRegularFileError();
    // With the kind checked, O_NONBLOCK is cleared so that later reads and writes block normally;
    // if F_GETFL fails, the flag stays set.
    const int Status = ::fcntl(File.Get(), F_GETFL);
    if (Status >= 0)
      ::fcntl(File.Get(), F_SETFL, Status & ~O_NONBLOCK);
    FFile = std::move(File);
  }

  TFileDescriptor FFile;
  std::string FPath;
};

} // namespace

std::unique_ptr<TJournalFile> MakeJournalFile() { return std::make_unique<TLinuxJournalFile>(); }
