// SPDX-License-Identifier: GPL-3.0-or-later
// The core objects and ports the windows are built over.
#pragma once
#include <functional>
#include <string>

#include "accounting/TAccounting.h"
#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/qt/tray/TTrayShell.h"

class TPlanAlerts;

// What the windows are built over: the core objects and the ports, made before any window.
struct TDesktopServices {
  TDisplay& Display;
  TNetMonitor& Monitor;
  TAccounting& Accounting;
  TDialogs& Dialogs;
  TErrorBoundary& Boundary;
  TQtTrayShellPort& Shell;
  // Executable file whose version information the about box shows.
  std::string ExePath = "/proc/self/exe";
  // Width of the primary screen in pixels; empty asks the screen.
  std::function<int()> ScreenWidth;
  // Whether a tray host is there to bring a hidden banner back; empty answers yes.
  std::function<bool()> TrayHostPresent;
  // The plan alerts whose shares the menu edits; none leaves "Alertes du forfait…" disabled.
  TPlanAlerts* Alerts = nullptr;
  // The accounting state and the clock the history window reads the term, the plan and today from;
  // none takes the program's state and the system's clock.
  const TCounterState* State = nullptr;
  TClock* Clock = nullptr;
};
