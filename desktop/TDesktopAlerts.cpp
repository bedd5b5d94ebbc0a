// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TDesktopAlerts.h"

#include <QSystemTrayIcon>

#include "desktop/qt/TQtTrayShell.h"

void TPlanAlertNotifier::Notify(const TPlanAlert& Alert)
{
  FPort.ShowAlert({Alert.Summary, Alert.Body, Alert.Critical});
}

TQtDesktopNotifier::TShowBalloon TrayBalloon(TQtTrayShell& Shell)
{
  return [&Shell](const QString& Title, const QString& Text, bool Critical) {
    QSystemTrayIcon& Tray = Shell.TrayIcon();
    if (!Tray.isVisible() || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
      return false;
    Tray.showMessage(Title, Text, Critical ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
    return true;
  };
}
