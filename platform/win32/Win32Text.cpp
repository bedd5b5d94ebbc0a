// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <cerrno>

#include "platform/TError.h"

namespace {

// Convert between two code pages through UTF-16.
std::wstring ToWide(const std::string& Text, UINT CodePage)
{
  // An empty input returns at once, because MultiByteToWideChar fails on a length of 0.
  if (Text.empty())
    return {};
  // There are two passes: the first call, with no buffer, answers the needed length, and the
  // second fills a string of that length.
  const int Length = MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Wide(static_cast<size_t>(Length), L'\0');
  MultiByteToWideChar(CodePage, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(), Length);
  return Wide;
}

std::string FromWide(const std::wstring& Wide, UINT CodePage)
{
  if (Wide.empty())
    return {};
  const int Length =
      WideCharToMultiByte(CodePage, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string Text(static_cast<size_t>(Length), '\0');
  WideCharToMultiByte(CodePage, 0, Wide.data(), static_cast<int>(Wide.size()), Text.data(), Length, nullptr, nullptr);
  return Text;
}

} // namespace

std::wstring Utf8ToWide(const std::string& Text) { return ToWide(Text, CP_UTF8); }

std::string WideToUtf8(const std::wstring& Wide) { return FromWide(Wide, CP_UTF8); }

// There is no direct conversion between two multibyte code pages, so the text passes through
// UTF-16.
std::string Utf8ToAnsi(const std::string& Text) { return FromWide(ToWide(Text, CP_UTF8), CP_ACP); }

std::string CodePageToUtf8(const std::string& Text, unsigned CodePage) { return FromWide(ToWide(Text, CodePage), CP_UTF8); }

unsigned AnsiCodePage() { return GetACP(); }

std::string AnsiToUtf8(const std::string& Text) { return FromWide(ToWide(Text, CP_ACP), CP_UTF8); }

int ErrnoOfWin32Error(unsigned long Code)
{
  switch (Code) {
  // Missing files, missing paths and bad names all read as ENOENT.
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
    return ENOENT;
  case ERROR_TOO_MANY_OPEN_FILES:
    return EMFILE;
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
  case ERROR_WRITE_PROTECT:
    return EACCES;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  default:
    break;
  }
  // Other codes keep their own number. A code whose number equals one of these errno values, for
  // example the value of ENOSPC, becomes EIO, so it is not taken for that file error.
  const int Own = static_cast<int>(Code);
  for (int Mapped : {ENOENT, EMFILE, ENFILE, EACCES, EPERM, EROFS, ENOSPC})
    if (Own == Mapped)
      return EIO;
  return Own;
}

// The mapped errno value is what the thrown TInOutError carries.
void RaiseWin32Error(unsigned long Code) { throw TInOutError(ErrnoOfWin32Error(Code)); }
