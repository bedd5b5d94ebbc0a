// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TTextFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/TError.h"
#include "platform/linux/TFileDescriptor.h"

namespace {

// Buffered reader of one descriptor that stops after MaxTextFileBytes.
class TByteReader {
public:
  explicit TByteReader(const TFileDescriptor& File) : FFile(File) {}
  // Answer the next byte, or -1 at the end of the file or of the bound.
  int Next()
  {
    if (FPos == FEnd) {
      if (FTotal >= MaxTextFileBytes)
        return -1;
      const size_t Want = std::min(sizeof FBuffer, MaxTextFileBytes - FTotal);
      const ssize_t n = FFile.Read(FBuffer, Want);
      if (n < 0)
        throw TInOutError(errno);
      FPos = 0;
      FEnd = static_cast<size_t>(n);
      FTotal += FEnd;
      if (n == 0)
        return -1;
    }
    return static_cast<unsigned char>(FBuffer[FPos++]);
  }

private:
  const TFileDescriptor& FFile;
  char FBuffer[8192];
  size_t FPos = 0;
  size_t FEnd = 0;
  size_t FTotal = 0;
};

// Raise the error of a file that is not a regular one, or one past the bound:
// a directory as EISDIR, another kind (FIFO, device, socket) as EINVAL, and
// a regular file larger than MaxTextFileBytes as EFBIG.
void CheckReadable(const struct stat& Info)
{
  if (S_ISDIR(Info.st_mode))
    throw TInOutError(EISDIR);
  if (!S_ISREG(Info.st_mode))
    throw TInOutError(EINVAL);
  if (Info.st_size < 0 || uint64_t(Info.st_size) > MaxTextFileBytes)
    throw TInOutError(EFBIG);
}

std::string DirectoryOf(const std::string& Path)
{
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos)
    return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string BaseNameOf(const std::string& Path)
{
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Answer whether Text, from At on, is one or more decimal digits.
bool AllDigits(const std::string& Text, size_t At)
{
  return At < Text.size() && Text.find_first_not_of("0123456789", At) == std::string::npos;
}

// Answer whether process Pid may still be writing its temporary.
bool IsLiveProcess(long Pid)
{
  return Pid > 0 && Pid <= INT32_MAX && (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH);
}

// Remove the temporaries that writes of Path killed before their rename left
// behind: Path's name, ".tmp", the writer's process id, "-" and digits, when
// that process is this one or no longer lives (another instance's write in
// progress is left alone); and the older names with digits only after ".tmp".
void RemoveStaleTemporaries(const std::string& Directory, const std::string& Path)
{
  const std::string Prefix = BaseNameOf(Path) + ".tmp";
  DIR* Dir = ::opendir(Directory.c_str());
  if (Dir == nullptr)
    return;
  while (const dirent* Entry = ::readdir(Dir)) {
    const std::string Name = Entry->d_name;
    if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0)
      continue;
    const size_t Dash = Name.find('-', Prefix.size());
    if (Dash == std::string::npos) {
      if (!AllDigits(Name, Prefix.size()))
        continue;
    } else {
      const std::string PidText = Name.substr(Prefix.size(), Dash - Prefix.size());
      if (!AllDigits(PidText, 0) || PidText.size() > 10 || !AllDigits(Name, Dash + 1))
        continue;
      const long Pid = std::stol(PidText);
      if (Pid != long(::getpid()) && IsLiveProcess(Pid))
        continue;
    }
    ::unlinkat(::dirfd(Dir), Name.c_str(), 0);
  }
  ::closedir(Dir);
}

// Answer the file that Path finally names: Path itself, or the end of the
// chain of symbolic links that starts there (which need not exist yet).
std::string FinalTarget(const std::string& Path)
{
  std::string Current = Path;
  for (int Hop = 0; Hop < 40; ++Hop) {
    struct stat Info;
    if (::lstat(Current.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
      return Current;
    std::string Target(size_t(Info.st_size > 0 ? Info.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(Current.c_str(), Target.data(), Target.size());
    if (n < 0)
      throw TInOutError(errno);
    Target.resize(size_t(n));
    Current = Target.empty() || Target[0] == '/' ? Target : DirectoryOf(Current) + "/" + Target;
  }
  throw TInOutError(ELOOP);
}

// Answer the error of a temporary that could not be made in Directory: a
// directory the process may not write is named in the text.
TInOutError TemporaryError(int Code, const std::string& Directory)
{
  if (Code != EACCES && Code != EPERM && Code != EROFS)
    return TInOutError(Code);
  std::string Shown = Directory;
  if (char* Real = ::realpath(Directory.c_str(), nullptr)) {
    Shown = Real;
    std::free(Real);
  }
  return TInOutError(Code, TInOutError::TextOf(Code) + " : impossible de créer un fichier dans le dossier « " + Shown +
                               " »");
}

} // namespace

bool FileExists(const std::string& Path)
{
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DeleteFile(const std::string& Path) { return ::unlink(Path.c_str()) == 0; }

std::vector<std::string> ReadTextLines(const std::string& Path, size_t Count)
{
  // Only a regular file is opened (a link counts as what it names), without
  // blocking on a FIFO that lost the race, and its kind is checked again on
  // the descriptor; at most MaxTextFileBytes are read.
  struct stat Info;
  if (::stat(Path.c_str(), &Info) != 0)
    throw TInOutError(errno);
  CheckReadable(Info);
  TFileDescriptor File = TFileDescriptor::Open(Path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (!File.IsOpen())
    throw TInOutError(errno);
  if (::fstat(File.Get(), &Info) != 0)
    throw TInOutError(errno);
  CheckReadable(Info);
  TByteReader Reader(File);
  const std::vector<std::string> Lines = SplitTextLines([&Reader] { return Reader.Next(); }, Count);
  if (const int Error = File.Close())
    throw TInOutError(Error);
  return Lines;
}

void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines)
{
  std::string Bytes;
  for (const std::string& Line : Lines)
    Bytes += Utf8ToCp1252(Line) + "\r\n";

  // A link the user set up stays a link: the file it names is replaced, in
  // its own directory so that the rename stays atomic.
  const std::string Target = FinalTarget(Path);
  const std::string Directory = DirectoryOf(Target);
  RemoveStaleTemporaries(Directory, Target);
  struct stat Old;
  const bool Replacing = ::stat(Target.c_str(), &Old) == 0;
  // Only a regular file is replaced: a FIFO, a device or a directory stays.
  if (Replacing && S_ISDIR(Old.st_mode))
    throw TInOutError(EISDIR);
  if (Replacing && !S_ISREG(Old.st_mode))
    throw TInOutError(EINVAL);
  static std::mt19937_64 Random{std::random_device{}()};
  std::string TempPath;
  TFileDescriptor Temp;
  for (int Attempt = 0; !Temp.IsOpen(); ++Attempt) {
    TempPath = Target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Random() % 1000000000);
    Temp = TFileDescriptor::Open(TempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!Temp.IsOpen() && (errno != EEXIST || Attempt > 100))
      throw TemporaryError(errno, Directory);
  }
  try {
    if (Replacing) {
      // The new file takes the old one's owner and mode. An owner this
      // process may not give (another user's file in a directory it may
      // write) is left as the process's own rather than give up the write.
      struct stat New;
      if (::fstat(Temp.Get(), &New) == 0 && (New.st_uid != Old.st_uid || New.st_gid != Old.st_gid))
        (void)::fchown(Temp.Get(), Old.st_uid, Old.st_gid);
      if (::fchmod(Temp.Get(), Old.st_mode & 07777) != 0)
        throw TInOutError(errno);
    }
    if (const int Error = Temp.WriteAll(Bytes.data(), Bytes.size()))
      throw TInOutError(Error);
    if (::fsync(Temp.Get()) != 0)
      throw TInOutError(errno);
    if (const int Error = Temp.Close())
      throw TInOutError(Error);
    if (::rename(TempPath.c_str(), Target.c_str()) != 0)
      throw TInOutError(errno);
  } catch (...) {
    ::unlink(TempPath.c_str());
    throw;
  }
  const TFileDescriptor Dir = TFileDescriptor::Open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir.IsOpen())
    ::fsync(Dir.Get());
}
