#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <knownfolders.h>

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
  for (int I = 0; I < Count; ++I)
    Arguments.push_back(WideToUtf8(Wide[I]));
  LocalFree(Wide);
  return Arguments;
}

std::string AppDataDirectory()
{
  PWSTR Folder = nullptr;
  const HRESULT Result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &Folder);
  std::wstring Path;
  if (SUCCEEDED(Result) && Folder != nullptr)
    Path = Folder;
  CoTaskMemFree(Folder);
  if (Path.empty())
    throw TError("Le dossier des données de l'utilisateur est inconnu : le dossier AppData\\Roaming est introuvable");
  return WideToUtf8(Path) + "\\Tavrelo";
}

TUtf8Console::TUtf8Console() : FSavedOutput(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }

TUtf8Console::~TUtf8Console()
{
  if (FSavedOutput != 0)
    SetConsoleOutputCP(FSavedOutput);
}

void SleepFor(std::chrono::milliseconds Time) { Sleep(static_cast<DWORD>(Time.count())); }
