// The Windows console program: the command line's console commands over the
// Win32 services (tavrelo-cli.exe).  The windows are tavrelo.exe's.
#include <iostream>
#include <string>
#include <vector>

#include "accounting/TCommandLine.h"
#include "accounting/TStatusReport.h"
#include "desktop/win32/Win32Console.h"
#include "netmon/win32/TWin32ConnectedState.h"
#include "netmon/win32/TWin32IpHelper.h"
#include "platform/win32/TWin32VersionInfo.h"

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
  // The links named with --link are the plan's; none named means every WAN link.
  TWin32IpHelper IpHelper(Line.LinkNames);
  TWin32ConnectedState ConnectedState(Line.LinkNames);
  TStatusServices Services{
      IpHelper,
      ConnectedState,
      [](TInfo Key, std::string& Value) { return QueryOwnVersionValue(Key, Value); },
      [](std::chrono::milliseconds Time) { SleepFor(Time); },
      [] { return AppDataDirectory(); },
  };
  const int Status = RunConsoleCommand(Line, Services, std::cout, std::cerr);
  // Written while the console still reads UTF-8.
  std::cout.flush();
  std::cerr.flush();
  return Status;
}
