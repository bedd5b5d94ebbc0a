#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "desktop/win32/Win32Console.h"
#include "platform/TError.h"
#include "platform/win32/Win32Text.h"

std::vector<std::string> ProgramArguments()
{
  std::vector<std::string> Arguments;
  int Count = 0;
  LPWSTR* Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (Wide == nullptr)
    return Arguments;
  for (int I = 0; I < Count; ++I) {
    const int Length = WideCharToMultiByte(CP_UTF8, 0, Wide[I], -1, nullptr, 0, nullptr, nullptr);
    std::string Text(static_cast<size_t>(Length > 0 ? Length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Wide[I], -1, Text.data(), Length, nullptr, nullptr);
    Text.resize(Text.size() - 1);
    Arguments.push_back(Text);
  }
  LocalFree(Wide);
  return Arguments;
}

std::string AppDataDirectory()
{
  const char* AppData = std::getenv("APPDATA");
  if (AppData == nullptr || *AppData == '\0')
    throw TError("Le dossier des données de l'utilisateur est inconnu : APPDATA n'est pas défini");
  return AnsiToUtf8(AppData) + "\\Tavrelo";
}

void UseUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

void SleepFor(std::chrono::milliseconds Time) { Sleep(static_cast<DWORD>(Time.count())); }
