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
    // Only an embedded icon has a balloon; Qt's questions about the tray are asked once it exists, when
    // they no longer decide whether its icons go over D-Bus.
    QSystemTrayIcon* Tray = Shell.EmbeddedIcon();
    if (Tray == nullptr || !Tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable() ||
        !QSystemTrayIcon::supportsMessages())
      return false;
    Tray->showMessage(Title, Text, Critical ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
    return true;
  };
}
