// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/win32/TWin32VersionInfo.h"
#include "platform/win32/Win32Text.h"

std::wstring OwnModulePathWide()
{
  // The buffer grows until the whole path fits: a long path is never cut.
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    if (Length == 0)
      return {};
    if (Length < Path.size()) {
      Path.resize(Length);
      return Path;
    }
    if (Path.size() >= 32768)
      return {};
    Path.resize(Path.size() * 2);
  }
}

std::string OwnModulePath()
{
  const std::wstring Path = OwnModulePathWide();
  return WideToUtf8(Path);
}

bool QueryVersionValue(const std::string& ExePath, TInfo Key, std::string& Value)
{
  const std::wstring Path = Utf8ToWide(ExePath);
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSizeW(Path.c_str(), &Handle);
  if (Size == 0)
    return false;
  std::vector<char> Block(Size);
  if (!GetFileVersionInfoW(Path.c_str(), 0, Size, Block.data()))
    return false;

  // The first translation names the string table to search.
  std::wstring Language;
  void* Found = nullptr;
  UINT Length = 0;
  if (VerQueryValueW(Block.data(), L"\\VarFileInfo\\Translation", &Found, &Length) && Length >= sizeof(DWORD)) {
    const DWORD Translation = *static_cast<const DWORD*>(Found);
    wchar_t Text[9];
    std::swprintf(Text, 9, L"%04X%04X", static_cast<unsigned>(Translation & 0xFFFF),
                  static_cast<unsigned>(Translation >> 16));
    Language = Text;
  }
  const std::wstring Query = L"\\StringFileInfo\\" + Language + L"\\" + Utf8ToWide(NameInfoKey(Key));
  Found = nullptr;
  Length = 0;
  if (!VerQueryValueW(Block.data(), Query.c_str(), &Found, &Length) || Length == 0 || Found == nullptr)
    return false;
  // The value is UTF-16 in the resource: the wide query gives it as written, whatever the ANSI code page.
  const wchar_t* Text = static_cast<const wchar_t*>(Found);
  Value = WideToUtf8(std::wstring(Text, wcsnlen(Text, Length)));
  return true;
}

bool QueryOwnVersionValue(TInfo Key, std::string& Value) { return QueryVersionValue(OwnModulePath(), Key, Value); }
