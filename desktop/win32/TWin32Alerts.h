// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's alerts on Windows: the tray icon's balloon, else a box that does not block.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include "accounting/TPlanAlerts.h"
#include "desktop/win32/TWin32Dialogs.h"

class TWin32Tray;

// The accounting's notifier port on Windows: each alert in the balloon of the tray icon ("Forfait Internet",
// the body, the warning icon below 95 %, the error icon from 95 %), and while the taskbar holds no icon of
// ours, in a box that does not block the tick, the next alert replacing its text.
class TWin32PlanNotifier : public TNotifier {
public:
  // Show the balloons on Tray's icon (none yet: boxes), the boxes owned by Owner.
  void SetTray(TWin32Tray* Tray) { FTray = Tray; }
  void SetOwner(HWND Owner) { FBox.SetOwner(Owner); }
  void Notify(const TPlanAlert& Alert) override;
  // Answer the box while it shows, else null.
  HWND Box() const { return FBox.Handle(); }

private:
  TWin32Tray* FTray = nullptr;
  TWin32NoticeBox FBox;
};
