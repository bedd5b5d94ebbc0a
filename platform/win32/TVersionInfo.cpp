#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/win32/TWin32VersionInfo.h"
#include "platform/win32/Win32Text.h"

std::string OwnModulePath()
{
  char Path[1025] = {};
  GetModuleFileNameA(nullptr, Path, sizeof Path);
  return AnsiToUtf8(Path);
}

bool QueryVersionValue(const std::string& ExePath, TInfo Key, std::string& Value)
{
  const std::string Path = Utf8ToAnsi(ExePath);
  DWORD Handle = 0;
  const DWORD Size = GetFileVersionInfoSizeA(Path.c_str(), &Handle);
  if (Size == 0)
    return false;
  std::vector<char> Block(Size);
  if (!GetFileVersionInfoA(Path.c_str(), 0, Size, Block.data()))
    return false;

  // The first translation names the string table to search.
  std::string Language;
  void* Found = nullptr;
  UINT Length = 0;
  if (VerQueryValueA(Block.data(), "\\VarFileInfo\\Translation", &Found, &Length) && Length >= sizeof(DWORD)) {
    const DWORD Translation = *static_cast<const DWORD*>(Found);
    char Text[9];
    std::snprintf(Text, sizeof Text, "%04X%04X", static_cast<unsigned>(Translation & 0xFFFF),
                  static_cast<unsigned>(Translation >> 16));
    Language = Text;
  }
  const std::string Query = "\\StringFileInfo\\" + Language + "\\" + NameInfoKey(Key);
  Found = nullptr;
  Length = 0;
  if (!VerQueryValueA(Block.data(), Query.c_str(), &Found, &Length) || Length == 0 || Found == nullptr)
    return false;
  Value = AnsiToUtf8(static_cast<const char*>(Found));
  return true;
}

bool QueryOwnVersionValue(TInfo Key, std::string& Value) { return QueryVersionValue(OwnModulePath(), Key, Value); }
