// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "platform/TError.h"

// What the program was asked to do.
enum class TConsoleAction {
  Start,   // run the desktop program
  Help,    // print the usage and end
  Version, // print the version information and end
  Status,  // print the counter and the interfaces and end
  History, // print the day, month and term tables of the journal and end
  Watch,   // print one status line a second until the output is closed
};

// The program's arguments, parsed.
struct TCommandLine {
  TConsoleAction Action = TConsoleAction::Start;
  // With Status, History or Watch: print JSON instead of text.
  bool Json = false;
  // Directory that holds the two files; empty means the current directory.
  std::string Directory;
  // Keep the two files in the user's data directory ($XDG_DATA_HOME/tavrelo).
  bool UserData = false;
  // Names given with --link, in order: the links of the plan, the only ones
  // that read as WAN and whose default route counts; empty means every WAN link.
  std::vector<std::string> LinkNames;
};

// A command line that cannot be parsed; what() is the French reason.
class TUsageError : public TError {
public:
  // Build the error that gives Reason.
  explicit TUsageError(const std::string& Reason) : TError(Reason) {}
};

// Exit status of a usage error.
inline constexpr int UsageExitStatus = 2;

// Parse the arguments that follow the program name.  Raises TUsageError.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);
// Parse argv as main receives it, program name first.  Raises TUsageError.
TCommandLine ParseCommandLine(int argc, const char* const* argv);
// Answer the French usage text, naming every option.
std::string UsageText();
// Answer the two lines printed on stderr for a usage error.
std::string UsageErrorText(const TUsageError& Error);
