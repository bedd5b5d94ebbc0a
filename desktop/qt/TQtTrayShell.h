// SPDX-License-Identifier: GPL-3.0-or-later
// The tray shell port over QSystemTrayIcon and the X11 taskbar state.
#pragma once
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

// The shell hands the icon's presses back down to the component's message
// window (TPourHandle::Dispatch, desktop/presenter/TTrayIcon.h), as the system's shell posts them to it.
#include "desktop/dbus/TQtTrayHostWatch.h"
#include "desktop/qt/tray/TTrayShell.h"

// The tray shell over QSystemTrayIcon: NIM_ADD shows the icon, NIM_MODIFY
// sets its image and tooltip, NIM_DELETE hides it; a right press and a left
// press (trigger) reach the component's message window as WM_RBUTTONDOWN and
// WM_LBUTTONDOWN, unless Qt has already popped the published menu up.  The taskbar entry is the skip-taskbar state of one window
// on X11; on other platforms showing or hiding it does nothing.
class TQtTrayShell : public QObject, public TQtTrayShellPort {
  Q_OBJECT

public:
  // Build the shell with a hidden tray icon.
  explicit TQtTrayShell(QObject* Parent = nullptr);

  // Set the window whose taskbar entry ShowWindow shows and hides.
  void SetTaskbarWindow(QWidget* Window) override;
  // Add, update or remove the icon Data describes.
  bool Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data) override;
  // Show or hide the taskbar entry of the taskbar window.
  bool ShowWindow(uint32_t Handle, int32_t Command) override;
  // Return the cursor position in screen coordinates.
  TPoint GetCursorPos() override;
  // Set the Qt menu of Menu as the icon's context menu: published over
  // com.canonical.dbusmenu when the tray is a StatusNotifierItem host, popped
  // up by Qt itself on an XEmbed tray.
  void PublishMenu(TTrayMenu* Menu) override;
  // Return the tray icon object.
  QSystemTrayIcon& TrayIcon() { return FTray; }
  // Answer whether a StatusNotifierItem host shows the icon, and follow it.
  TQtTrayHostWatch& HostWatch() { return FHostWatch; }
  // Send the press Reason to the window named in the last record added.
  void Notify(QSystemTrayIcon::ActivationReason Reason);

  // Set or clear the skip-taskbar state of Window on X11; answer false elsewhere.
  static bool SetSkipTaskbar(QWidget* Window, bool Skip);

private:
  // Read before the tray icon is made, as Qt reads it then.
  TQtTrayHostWatch FHostWatch;
  QSystemTrayIcon FTray;
  QPointer<QWidget> FTaskbarWindow;
  uint32_t FWnd = 0;
  uint32_t FID = 0;
  uint32_t FCallbackMessage = 0;
  bool FAdded = false;
  int FTaskbarShown = -1;
};
