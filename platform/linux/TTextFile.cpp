#include "platform/TTextFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1252.h"
#include "platform/TError.h"
#include "platform/linux/TFileDescriptor.h"

namespace {

// Buffered reader of one descriptor.
class TByteReader {
public:
  explicit TByteReader(const TFileDescriptor& File) : FFile(File) {}
  // Answer the next byte, or -1 at the end of the file.
  int Next()
  {
    if (FPos == FEnd) {
      const ssize_t n = FFile.Read(FBuffer, sizeof FBuffer);
      if (n < 0)
        throw TInOutError(errno);
      FPos = 0;
      FEnd = static_cast<size_t>(n);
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
};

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

// Remove the temporaries that writes of Path killed before their rename left
// behind: the names WriteTextLines makes, Path's name, ".tmp" and digits.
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
    if (Name.find_first_not_of("0123456789", Prefix.size()) != std::string::npos)
      continue;
    ::unlinkat(::dirfd(Dir), Name.c_str(), 0);
  }
  ::closedir(Dir);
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
  TFileDescriptor File = TFileDescriptor::Open(Path, O_RDONLY | O_CLOEXEC);
  if (!File.IsOpen())
    throw TInOutError(errno);
  TByteReader Reader(File);
  std::vector<std::string> Lines;
  bool AtEnd = false;
  while (Lines.size() < Count) {
    std::string Line;
    while (!AtEnd) {
      const int c = Reader.Next();
      if (c < 0) {
        AtEnd = true;
      } else if (c == '\r') {
        // After a CR the rest of the line up to its LF is skipped.
        for (int After = Reader.Next(); After != '\n'; After = Reader.Next())
          if (After < 0) {
            AtEnd = true;
            break;
          }
        break;
      } else if (c == '\n') {
        break;
      } else if (Line.size() < MaxLineBytes) {
        Line += static_cast<char>(c);
      }
    }
    Lines.push_back(Cp1252ToUtf8(Line));
  }
  if (const int Error = File.Close())
    throw TInOutError(Error);
  return Lines;
}

void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines)
{
  std::string Bytes;
  for (const std::string& Line : Lines)
    Bytes += Utf8ToCp1252(Line) + "\r\n";

  const std::string Directory = DirectoryOf(Path);
  RemoveStaleTemporaries(Directory, Path);
  static std::mt19937_64 Random{std::random_device{}()};
  std::string TempPath;
  TFileDescriptor Temp;
  for (int Attempt = 0; !Temp.IsOpen(); ++Attempt) {
    TempPath = Path + ".tmp" + std::to_string(Random() % 1000000000);
    Temp = TFileDescriptor::Open(TempPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (!Temp.IsOpen() && (errno != EEXIST || Attempt > 100))
      throw TInOutError(errno);
  }
  try {
    if (const int Error = Temp.WriteAll(Bytes.data(), Bytes.size()))
      throw TInOutError(Error);
    if (::fsync(Temp.Get()) != 0)
      throw TInOutError(errno);
    if (const int Error = Temp.Close())
      throw TInOutError(Error);
    if (::rename(TempPath.c_str(), Path.c_str()) != 0)
      throw TInOutError(errno);
  } catch (...) {
    ::unlink(TempPath.c_str());
    throw;
  }
  const TFileDescriptor Dir = TFileDescriptor::Open(Directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir.IsOpen())
    ::fsync(Dir.Get());
}
