// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "accounting/TAccounting.h"
#include "accounting/TDisplay.h"
#include "accounting/TPlanAlerts.h"
#include "accounting/TSessionJournal.h"
#include "desktop/TDesktopAlerts.h"
#include "platform/TJournalFile.h"
#include "desktop/StartOptions.h"
#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/qt/TQtErrorBox.h"
#include "desktop/TInstanceGuard.h"
#include "platform/linux/TFlockDirectoryLock.h"
#include "netmon/linux/TLinuxConnectedState.h"
#include "accounting/linux/TLinuxDialler.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "netmon/TNetMonitor.h"
#include "desktop/qt/TQtAppPort.h"
#include "desktop/qt/TQtBeep.h"
#include "desktop/qt/TQtDialogs.h"
#include "desktop/qt/TQtTrayShell.h"
#include "desktop/qt/TTerminationWatcher.h"
#include "desktop/x11/TX11Desktop.h"
#include "desktop/qt/TStartupTrace.h"
#include "desktop/qt/TFontWarmup.h"
#include "desktop/qt/TWindowSet.h"
#include "desktop/dbus/TQtNetworkServices.h"

int main(int argc, char** argv)
{
  TraceStartup("main");
  // The arguments come before anything touches the display.
  TCommandLine Line;
  if (const std::optional<int> Status = HandleStartOptions(argc, argv, Line))
    return *Status;
  // Before any thread exists, so that every thread leaves the signals to the watcher.
  TTerminationWatcher::BlockTerminationSignals();
  TX11Desktop::ChooseQtPlatform();
  TraceStartup("options read");
  TFontWarmup Fonts;
  QApplication App(argc, argv);
  TraceStartup("application");
  App.setQuitOnLastWindowClosed(false);
  // The desktop entry's name: Wayland's app id, and what the desktop shell matches the windows with.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrelo.Tavrelo"));
  TFlockDirectoryLock DirectoryLock;
  if (!GuardInstance(DirectoryLock))
    return 1;
  TraceStartup("instance guarded");

  TLinuxIpHelper IpHelper;
  TLinuxConnectedState ConnectedState;
  // The links the user names with --link are the plan's; none named means every WAN link.
  IpHelper.SetLinks(Line.LinkNames);
  ConnectedState.SetLinks(Line.LinkNames);
  // NetworkManager and ModemManager, when they run on the system bus, tell the plan's link and its bearer.
  TQtNetworkServices NetworkServices;
  IpHelper.SetNetworkManager(&NetworkServices);
  ConnectedState.SetNetworkManager(&NetworkServices);
  TraceStartup("network services");
  TNetMonitor Monitor(IpHelper, ConnectedState);
  Monitor.SetModemManager(&NetworkServices);
  TDisplay Display;
  TSystemClock Clock;
  TQtErrorBox ErrorBox;
  TErrorBoundary Boundary(ErrorBox);
  ErrorBox.SetGate(&Boundary.Modal());
  TQtDialogs Dialogs(Boundary);
  TQtBeep Beep;
  TLinuxDialler Dialler(std::make_shared<TSystemCommandRunner>());
  TQtAppPort AppPort;
  TAccounting Accounting(CounterState, Display, Monitor, Clock, Dialogs, Beep, Dialler, AppPort);
  // The session journal beside the counter file: opened, and a killed run's session folded in, at the first reload.
  const std::unique_ptr<TJournalFile> JournalFile = MakeJournalFile();
  TSessionJournal Journal(*JournalFile, Clock);
  Accounting.SetJournal(&Journal);
  TTerminationWatcher Watcher([&] { FoldInAndEnd(Boundary, Accounting, AppPort); });
  TraceStartup("journal and core");
  // The session bus is opened once the banner is shown (the window set starts the shell then).
  TQtTrayShell Shell(TLazyBus::Session());
  TraceStartup("tray shell");
  // The plan alerts: the desktop's notification service, else the tray's balloon, else a box that does not
  // block.  Set before the windows, whose first reload may already cross a share.
  TQtDesktopNotifier DesktopNotifier(TLazyBus::Session(), TrayBalloon(Shell));
  TPlanAlertNotifier AlertNotifier(DesktopNotifier);
  TPlanAlerts Alerts(AlertNotifier);
  Accounting.SetPlanAlerts(&Alerts);
  TraceStartup("plan alerts");
  TDesktopServices Services{Display, Monitor, Accounting, Dialogs, Boundary, Shell, "/proc/self/exe", {}, {}};
  Services.State = &CounterState;
  Services.Clock = &Clock;
  Services.Alerts = &Alerts;

  Fonts.Wait();
  TraceStartup("fonts ready");
  std::unique_ptr<TWindowSet> Windows;
  try {
    Windows = std::make_unique<TWindowSet>(Services);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "tavrelo: %s\n", Error.what());
    TQtErrorBox::ShowNow(ErrorBoxText(Error.what()));
    return 1;
  }
  // A termination during start-up has already folded the session in.
  if (Boundary.Ending())
    return 0;
  return App.exec();
}
