// SPDX-License-Identifier: GPL-3.0-or-later
// The journal file on Windows: writes at an offset through OVERLAPPED,
// FlushFileBuffers, and a replace through a flushed temporary moved over it.
#include <windows.h>

#include <algorithm>

#include "platform/TError.h"
#include "platform/TJournalFile.h"
#include "platform/win32/Win32Text.h"

namespace {

// Holds one handle and the path it was opened with. INVALID_HANDLE_VALUE marks the closed state.
class TWin32JournalFile : public TJournalFile {
public:
  ~TWin32JournalFile() override { Close(); }
  // OPEN_ALWAYS creates a missing journal. OpenForReading needs the file to exist.
  void OpenForWriting(const std::string& Path) override { Open(Path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS); }
  void OpenForReading(const std::string& Path) override { Open(Path, GENERIC_READ, OPEN_EXISTING); }
  bool IsOpen() const override { return FHandle != INVALID_HANDLE_VALUE; }

  // Reads from offset 0 with explicit offsets, not the file pointer. With MaxBytes 100000, the
  // first read asks for 65536 bytes and the second for 34464.
  std::string ReadAll(uint64_t MaxBytes) override
  {
    std::string Text;
    char Buffer[65536];
    uint64_t Offset = 0;
    while (Offset < MaxBytes) {
      OVERLAPPED At{};
      At.Offset = DWORD(Offset);
      At.OffsetHigh = DWORD(Offset >> 32);
      DWORD Got = 0;
      const DWORD Want = DWORD(std::min<uint64_t>(sizeof Buffer, MaxBytes - Offset));
      if (!ReadFile(FHandle, Buffer, Want, &Got, &At)) {
        const DWORD Error = GetLastError();
        // A read at or past the end may fail with ERROR_HANDLE_EOF, which is taken as the end.
        if (Error == ERROR_HANDLE_EOF)
          break;
        RaiseWin32Error(Error);
      }
      if (Got == 0)
        break;
      Text.append(Buffer, Got);
      Offset += Got;
    }
    return Text;
  }

  uint64_t Size() override
  {
    LARGE_INTEGER Value;
    if (!GetFileSizeEx(FHandle, &Value))
      RaiseWin32Error(GetLastError());
    return uint64_t(Value.QuadPart);
  }

  // The bytes go at the current size, and that start offset is returned. For a 120-byte file and
  // 30 bytes, the answer is 120 and the file grows to 150.
  uint64_t Append(const std::string& Bytes) override
  {
    const uint64_t At = Size();
    WriteAt(At, Bytes);
    return At;
  }

  void WriteAt(uint64_t Offset, const std::string& Bytes) override
  {
    OVERLAPPED At{};
    At.Offset = DWORD(Offset);
    At.OffsetHigh = DWORD(Offset >> 32);
    DWORD Written = 0;
    if (!WriteFile(FHandle, Bytes.data(), DWORD(Bytes.size()), &Written, &At))
      RaiseWin32Error(GetLastError());
    // A short write raises ERROR_DISK_FULL, which the mapping shows as ENOSPC.
    if (Written != Bytes.size())
      RaiseWin32Error(ERROR_DISK_FULL);
  }

  void Truncate(uint64_t Size) override
  {
    LARGE_INTEGER To;
    To.QuadPart = LONGLONG(Size);
    // The file pointer moves to Size and the end is set there. A Size beyond the current end grows
    // the file.
    if (!SetFilePointerEx(FHandle, To, nullptr, FILE_BEGIN) || !SetEndOfFile(FHandle))
      RaiseWin32Error(GetLastError());
  }

  void Sync() override
  {
    if (!FlushFileBuffers(FHandle))
      RaiseWin32Error(GetLastError());
  }

  void Replace(const std::string& Bytes) override
  {
    // The temporary is named by process id. CREATE_ALWAYS overwrites one left by an earlier
    // failure of the same process id.
    const std::wstring Temp = Utf8ToWide(FPath + ".tmp" + std::to_string(GetCurrentProcessId()));
    const HANDLE New = CreateFileW(Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (New == INVALID_HANDLE_VALUE)
      RaiseWin32Error(GetLastError());
    DWORD Written = 0;
    // Zero means every step so far passed; otherwise this holds the code of the first step that
    // failed.
    DWORD Error = 0;
    if (!WriteFile(New, Bytes.data(), DWORD(Bytes.size()), &Written, nullptr))
      Error = GetLastError();
    else if (Written != Bytes.size())
      Error = ERROR_DISK_FULL;
    else if (!FlushFileBuffers(New))
      Error = GetLastError();
    CloseHandle(New);
    if (Error == 0) {
      Close();
      if (!MoveFileExW(Temp.c_str(), Utf8ToWide(FPath).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Error = GetLastError();
    }
    // On failure the temporary is removed and the handle reopened on whatever file stands at
    // FPath. The object stays open when the error is raised.
    if (Error != 0) {
      DeleteFileW(Temp.c_str());
      if (!IsOpen())
        Open(FPath, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
      RaiseWin32Error(Error);
    }
    Open(FPath, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  }

  void Close() override
  {
    if (FHandle != INVALID_HANDLE_VALUE)
      CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
  }

private:
  void Open(const std::string& Path, DWORD Access, DWORD Disposition)
  {
    // Close comes first, so a failed Open leaves the object closed, while FPath already names the
    // new path.
    Close();
    FPath = Path;
    const DWORD Attributes = GetFileAttributesW(Utf8ToWide(Path).c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw TNotRegularFileError();
    // Sharing read, write and delete lets other handles, and renames of the file, go on while this
    // one is open.
    const HANDLE Handle = CreateFileW(Utf8ToWide(Path).c_str(), Access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, Disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
      RaiseWin32Error(GetLastError());
    // Devices and pipes are refused; only a disk file is kept open.
    if (GetFileType(Handle) != FILE_TYPE_DISK) {
      CloseHandle(Handle);
      throw TNotRegularFileError();
    }
    FHandle = Handle;
  }

  HANDLE FHandle = INVALID_HANDLE_VALUE;
  std::string FPath;
};

} // namespace

// Each call makes a new, closed journal; OpenForWriting or OpenForReading must come before any
// read or write.
std::unique_ptr<TJournalFile> MakeJournalFile() { return std::make_unique<TWin32JournalFile>(); }
