// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/TWin32DirectoryLock.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

TWin32DirectoryLock::~TWin32DirectoryLock()
{
  // A null FHandle means no lock file is open. Closing the handle releases the lock for other
  // processes.
  if (FHandle != nullptr)
    CloseHandle(FHandle);
}

bool TWin32DirectoryLock::TryLock(const std::string& Directory)
{
  const std::wstring Path = Utf8ToWide(Directory + "\\" + LockFileName);
  // A share mode of 0 makes any other open of this file fail with a sharing violation while the
  // handle lives. That includes a second TryLock by this same process. OPEN_ALWAYS creates the
  // file if it is missing.
  HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_SHARING_VIOLATION)
      return false;
    // Where no lock file can be made, no program can write a counter file either.
    if (Error == ERROR_ACCESS_DENIED || Error == ERROR_WRITE_PROTECT || Error == ERROR_PATH_NOT_FOUND)
      return true;
    RaiseWin32Error(Error);
  }
  // A new lock replaces an earlier one, which is closed here. On the "true" returns above, FHandle
  // is left as it was.
  if (FHandle != nullptr)
    CloseHandle(FHandle);
  FHandle = File;
  return true;
}
