// SPDX-License-Identifier: GPL-3.0-or-later
// The plan alerts of the accounting shown on the desktop: the notification service, the tray's balloon or a box.
#pragma once
#include "accounting/TPlanAlerts.h"
#include "desktop/dbus/TQtDesktopNotifier.h"

class TQtTrayShell;

// The accounting's notifier port over the desktop's alerts: each plan alert goes to Port as it is.
class TPlanAlertNotifier : public TNotifier {
public:
  explicit TPlanAlertNotifier(TAlertPort& Port) : FPort(Port) {}
  // Show Alert through the port: its summary, its body, critical from 95 %.
  void Notify(const TPlanAlert& Alert) override;

private:
  TAlertPort& FPort;
};

// Answer what shows an alert in the balloon of Shell's embedded tray icon: nothing, and false, while no
// embedded icon is shown (a StatusNotifierItem has no balloon) or its tray cannot show messages.
TQtDesktopNotifier::TShowBalloon TrayBalloon(TQtTrayShell& Shell);
