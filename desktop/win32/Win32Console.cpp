// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/Win32Prelude.h"
#include <shellapi.h>
#include <shlobj.h>
#include <knownfolders.h>

#include "desktop/win32/Win32Console.h"

#include "accounting/TCommandLine.h"
#include "accounting/TStatusReport.h"
#include "netmon/win32/TWin32ConnectedState.h"
#include "netmon/win32/TWin32IpHelper.h"
#include "platform/win32/TWin32VersionInfo.h"
#include "platform/TError.h"
#include "platform/win32/Win32Text.h"

// Splits the process's own wide command line with the shell's quoting rules, then converts each
// argument to UTF-8.
std::vector<std::string> ProgramArguments()
{
  std::vector<std::string> Arguments;
  int Count = 0;
  LPWSTR* Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  // When the split fails, the answer is empty, without even the program's name.
  if (Wide == nullptr)
    return Arguments;
  for (int I = 0; I < Count; ++I)
    Arguments.push_back(WideToUtf8(Wide[I]));
  // The array from CommandLineToArgvW is one block, freed once, after every argument has been
  // copied out as UTF-8.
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
  // Freed whether or not the call succeeded; freeing null does nothing.
  CoTaskMemFree(Folder);
  if (Path.empty())
    throw TError("Le dossier des données de l'utilisateur est inconnu : le dossier AppData\\Roaming est introuvable");
  return WideToUtf8(Path) + "\\Tavrelo";
}

// The current code page is saved before the switch so that the destructor can put it back; a zero
// from GetConsoleOutputCP leaves the code page untouched at destruction.
TUtf8Console::TUtf8Console() : FSavedOutput(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }

TUtf8Console::~TUtf8Console()
{
  if (FSavedOutput != 0)
    SetConsoleOutputCP(FSavedOutput);
}

int RunWin32ConsoleCommand(const TCommandLine& Line, std::ostream& Out, std::ostream& Err)
{
  // The links named with --link are the plan's; none named means every WAN link.
  TWin32IpHelper IpHelper(Line.LinkNames);
  TWin32ConnectedState ConnectedState(Line.LinkNames);
  // The lambdas bind the Win32 version query, sleep and data folder into the services that
  // RunConsoleCommand works through.
  TStatusServices Services{
      IpHelper,
      ConnectedState,
      [](TInfo Key, std::string& Value) { return QueryOwnVersionValue(Key, Value); },
      [](std::chrono::milliseconds Time) { SleepFor(Time); },
      [] { return AppDataDirectory(); },
  };
  return RunConsoleCommand(Line, Services, Out, Err);
}

void SleepFor(std::chrono::milliseconds Time) { Sleep(static_cast<DWORD>(Time.count())); }
