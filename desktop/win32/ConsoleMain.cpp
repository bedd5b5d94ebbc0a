// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows console program: the command line's console commands over the
// Win32 services (tavrelo-cli.exe).  The windows are tavrelo.exe's.
#include <iostream>
#include <string>
#include <vector>

#include "accounting/TCommandLine.h"
#include "desktop/win32/Win32Console.h"

int main()
{
  const TUtf8Console Console;
  const std::vector<std::string> Arguments = ProgramArguments();
  std::vector<const char*> Argv;
  for (const std::string& Argument : Arguments)
    Argv.push_back(Argument.c_str());
  TCommandLine Line;
  try {
    Line = ParseCommandLine(static_cast<int>(Argv.size()), Argv.data());
  } catch (const TUsageError& Error) {
    std::cerr << UsageErrorText(Error);
    return UsageExitStatus;
  }
  const int Status = RunWin32ConsoleCommand(Line, std::cout, std::cerr);
  // Written while the console still reads UTF-8.
  std::cout.flush();
  std::cerr.flush();
  return Status;
}
