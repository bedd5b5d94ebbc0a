// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <aclapi.h>
// The Win32 headers name DeleteFileA/DeleteFileW through a macro; ours is a function.
#undef DeleteFile

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>

#include "platform/Cp1252.h"
#include "platform/TError.h"
#include "platform/TTextFile.h"
#include "platform/win32/Win32Text.h"

namespace {

// How often a refused replace is tried, and the pause between two tries.
constexpr int ReplaceAttempts = 5;
constexpr DWORD ReplacePauseMs = 40;

// Close a file handle when it leaves scope.
class THandle {
public:
  explicit THandle(HANDLE Handle) : FHandle(Handle) {}
  ~THandle()
  {
    if (FHandle != INVALID_HANDLE_VALUE)
      CloseHandle(FHandle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  // Answer whether the handle is open.
  bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }
  // Close now and raise the error of a failing close.
  void Close()
  {
    const HANDLE Handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(Handle))
      RaiseWin32Error(GetLastError());
  }

private:
  HANDLE FHandle;
};

// Buffered reader of one file handle that stops after MaxTextFileBytes.
class TByteReader {
public:
  explicit TByteReader(HANDLE Handle) : FHandle(Handle) {}
  // Answer the next byte, or -1 at the end of the file or of the bound.
  int Next()
  {
    if (FPos == FEnd) {
      if (FTotal >= MaxTextFileBytes)
        return -1;
      const DWORD Want = static_cast<DWORD>(std::min(sizeof FBuffer, MaxTextFileBytes - FTotal));
      DWORD Got = 0;
      if (!ReadFile(FHandle, FBuffer, Want, &Got, nullptr))
        RaiseWin32Error(GetLastError());
      FPos = 0;
      FEnd = Got;
      FTotal += Got;
      if (Got == 0)
        return -1;
    }
    return static_cast<unsigned char>(FBuffer[FPos++]);
  }

private:
  HANDLE FHandle;
  char FBuffer[8192];
  size_t FPos = 0;
  size_t FEnd = 0;
  size_t FTotal = 0;
};

// Answer the position just after the last separator of Path, or 0.
size_t NameStart(const std::string& Path)
{
  const size_t Separator = Path.find_last_of("/\\:");
  return Separator == std::string::npos ? 0 : Separator + 1;
}

// Answer whether Text, from At on, is one or more decimal digits.
bool AllDigits(const std::wstring& Text, size_t At)
{
  return At < Text.size() && Text.find_first_not_of(L"0123456789", At) == std::wstring::npos;
}

// Answer whether process Pid may still be writing its temporary.
bool IsLiveProcess(unsigned long Pid)
{
  const HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Pid);
  if (Process == nullptr)
    return GetLastError() != ERROR_INVALID_PARAMETER; // no such process
  const bool Live = WaitForSingleObject(Process, 0) == WAIT_TIMEOUT;
  CloseHandle(Process);
  return Live;
}

// Remove the temporaries that writes of Path killed before their rename left
// behind: Path's name, ".tmp", the writer's process id, "-" and digits, when
// that process is this one or no longer lives (another instance's write in
// progress is left alone); and the older names with digits only after ".tmp".
void RemoveStaleTemporaries(const std::string& Path)
{
  const std::wstring Prefix = Utf8ToWide(Path.substr(NameStart(Path)) + ".tmp");
  const std::wstring Directory = Utf8ToWide(Path.substr(0, NameStart(Path)));
  WIN32_FIND_DATAW Found;
  const HANDLE Search = FindFirstFileW(Utf8ToWide(Path + ".tmp*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE)
    return;
  do {
    const std::wstring Name = Found.cFileName;
    if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0 ||
        (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    const size_t Dash = Name.find(L'-', Prefix.size());
    if (Dash == std::wstring::npos) {
      if (!AllDigits(Name, Prefix.size()))
        continue;
    } else {
      const std::wstring PidText = Name.substr(Prefix.size(), Dash - Prefix.size());
      if (!AllDigits(PidText, 0) || PidText.size() > 10 || !AllDigits(Name, Dash + 1))
        continue;
      const unsigned long long Pid = std::stoull(PidText);
      if (Pid != GetCurrentProcessId() && (Pid > 0xFFFFFFFFull || IsLiveProcess(static_cast<unsigned long>(Pid))))
        continue;
    }
    DeleteFileW((Directory + Name).c_str());
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
}

// Answer whether Error may pass by itself: another program (an antivirus, a
// backup, a reader) holds the file for a moment.
bool IsPassingRefusal(DWORD Error)
{
  return Error == ERROR_SHARING_VIOLATION || Error == ERROR_LOCK_VIOLATION || Error == ERROR_ACCESS_DENIED;
}

// Give the temporary Temp the DACL of the file Target it is to replace, so the
// replace keeps who may read and write the counter (what ReplaceFileW does on
// Windows; wine's ReplaceFileW leaves files behind, so the rename does the
// replace).  Nothing is done when Target is missing or its ACL unreadable.
void CopyAcl(const std::wstring& Target, HANDLE Temp)
{
  PACL Dacl = nullptr;
  PSECURITY_DESCRIPTOR Descriptor = nullptr;
  if (GetNamedSecurityInfoW(Target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &Dacl,
                            nullptr, &Descriptor) != ERROR_SUCCESS)
    return;
  SECURITY_DESCRIPTOR_CONTROL Control = 0;
  DWORD Revision = 0;
  SECURITY_INFORMATION What = DACL_SECURITY_INFORMATION;
  if (GetSecurityDescriptorControl(Descriptor, &Control, &Revision))
    What |= (Control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
  SetSecurityInfo(Temp, SE_FILE_OBJECT, What, nullptr, nullptr, Dacl, nullptr);
  LocalFree(Descriptor);
}

// Put the temporary Temp in the place of Target with one rename.  A refusal
// that may pass (an antivirus holding the file) is tried again a few times
// before it is reported, as access denied.
void ReplaceWhole(const std::wstring& Temp, const std::wstring& Target)
{
  DWORD Error = NO_ERROR;
  for (int Attempt = 0; Attempt < ReplaceAttempts; ++Attempt) {
    if (Attempt > 0)
      Sleep(ReplacePauseMs);
    if (MoveFileExW(Temp.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return;
    Error = GetLastError();
    if (!IsPassingRefusal(Error))
      break;
  }
  RaiseWin32Error(Error);
}

} // namespace

bool FileExists(const std::string& Path)
{
  const DWORD Attributes = GetFileAttributesW(Utf8ToWide(Path).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFile(const std::string& Path) { return DeleteFileW(Utf8ToWide(Path).c_str()) != 0; }

std::vector<std::string> ReadTextLines(const std::string& Path, size_t Count)
{
  THandle File(CreateFileW(Utf8ToWide(Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File.IsOpen())
    RaiseWin32Error(GetLastError());
  // Only a file on disk is read (not a device such as NUL or CON, nor a
  // pipe), and at most MaxTextFileBytes of it, as on Linux.
  if (GetFileType(File.Get()) != FILE_TYPE_DISK)
    throw TInOutError(EINVAL);
  BY_HANDLE_FILE_INFORMATION Info;
  if (!GetFileInformationByHandle(File.Get(), &Info))
    RaiseWin32Error(GetLastError());
  if (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    throw TInOutError(EISDIR);
  if (Info.nFileSizeHigh != 0 || Info.nFileSizeLow > MaxTextFileBytes)
    throw TInOutError(EFBIG);
  TByteReader Reader(File.Get());
  const std::vector<std::string> Lines = SplitTextLines([&Reader] { return Reader.Next(); }, Count);
  File.Close();
  return Lines;
}

void WriteTextLines(const std::string& Path, const std::vector<std::string>& Lines)
{
  std::string Bytes;
  for (const std::string& Line : Lines)
    Bytes += Utf8ToCp1252(Line) + "\r\n";

  RemoveStaleTemporaries(Path);
  static std::mt19937_64 Random{std::random_device{}()};
  std::wstring TempPath;
  HANDLE Created = INVALID_HANDLE_VALUE;
  for (int Attempt = 0; Created == INVALID_HANDLE_VALUE; ++Attempt) {
    TempPath = Utf8ToWide(Path + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(Random() % 1000000000));
    Created = CreateFileW(TempPath.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Created == INVALID_HANDLE_VALUE) {
      const DWORD Error = GetLastError();
      if (Error != ERROR_FILE_EXISTS || Attempt > 100)
        RaiseWin32Error(Error);
    }
  }
  try {
    THandle Temp(Created);
    DWORD Written = 0;
    if (!WriteFile(Temp.Get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr))
      RaiseWin32Error(GetLastError());
    if (Written != Bytes.size())
      RaiseWin32Error(ERROR_DISK_FULL);
    if (!FlushFileBuffers(Temp.Get()))
      RaiseWin32Error(GetLastError());
    CopyAcl(Utf8ToWide(Path), Temp.Get());
    Temp.Close();
    // The rename replaces the file whole: a reader finds the old lines or the new ones.
    ReplaceWhole(TempPath, Utf8ToWide(Path));
  } catch (...) {
    DeleteFileW(TempPath.c_str());
    throw;
  }
}
