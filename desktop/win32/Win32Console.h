// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

// Answer the program's arguments, its name first, as UTF-8.
std::vector<std::string> ProgramArguments();
// Answer the user's data directory on Windows, %APPDATA%\Tavrelo, from the
// known folder RoamingAppData (SHGetKnownFolderPath: right for any user name).
// Raises TError when the folder is unknown.
std::string AppDataDirectory();
// Make the console show the UTF-8 texts the program writes, for as long as
// the object lives; the console's own code page comes back when it goes.
class TUtf8Console {
public:
  TUtf8Console();
  ~TUtf8Console();
  TUtf8Console(const TUtf8Console&) = delete;
  TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
  unsigned FSavedOutput;
};
// Run the console command of Line (help, version, status) over the Win32
// services, writing on Out and Err; answer the exit status.
struct TCommandLine;
int RunWin32ConsoleCommand(const TCommandLine& Line, std::ostream& Out, std::ostream& Err);
// Wait Time.
void SleepFor(std::chrono::milliseconds Time);
