// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up does before anything touches the display: the console
// commands, the check for a graphical session and the data directory.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "accounting/TCommandLine.h"

// Answers an environment variable's value, or nullptr when it is unset.
using TGetEnv = std::function<const char*(const char*)>;

// Answer whether a graphical session is there: DISPLAY or WAYLAND_DISPLAY is
// set, or QT_QPA_PLATFORM names a platform that needs neither (offscreen, …).
bool HasGraphicalSession(const TGetEnv& GetEnv);
// Answer whether the X display that Qt would open answers; true when Qt
// would not use one (Wayland, another platform) or none is named.
bool CanReachDisplay(const TGetEnv& GetEnv);
// Answer the French text that says the program needs a graphical session,
// because of Reason, with the line that runs it on a virtual X server.
std::string NoDisplayText(const std::string& Reason);
// Make the data directory of Line the current directory: --directory names
// it, --user-data creates $XDG_DATA_HOME/tavrelo with mode 0700 when missing,
// and without either the current directory stays.  The directory must exist
// and be writable.  Raises TError with a French text; creates nothing else.
void PrepareDataDirectory(const TCommandLine& Line, const TGetEnv& GetEnv);
// Handle the arguments before the desktop starts: answer the exit status when
// the program must end here (a console command, a usage error, no graphical
// session, an unusable directory), or nothing when the windows may start, with
// the parsed arguments in Line.
std::optional<int> HandleStartOptions(int argc, char** argv, TCommandLine& Line);
