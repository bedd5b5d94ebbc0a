// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32Alerts.h"

#include "desktop/win32/TWin32Tray.h"

// Each plan alert goes to the tray icon's balloon first, and to the notice box when no tray is set
// or the balloon is refused.
void TWin32PlanNotifier::Notify(const TPlanAlert& Alert)
{
  if (FTray != nullptr && FTray->ShowBalloon(Alert.Summary, Alert.Body, Alert.Critical))
    return;
  FBox.Show(Alert.Summary, Alert.Body, Alert.Critical);
}
