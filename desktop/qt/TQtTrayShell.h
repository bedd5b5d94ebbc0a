// SPDX-License-Identifier: GPL-3.0-or-later
// The tray shell port over a StatusNotifierItem or QSystemTrayIcon, and the X11 taskbar state.
#pragma once
#include <QObject>
#include <QDBusConnection>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

// The shell hands the icon's presses back down to the component's message
// window (TPourHandle::Dispatch, desktop/presenter/TTrayIcon.h), as the system's shell posts them to it.
#include "desktop/dbus/TQtStatusNotifierItem.h"
#include "desktop/dbus/TQtTrayHostWatch.h"
#include "desktop/qt/tray/TTrayShell.h"

// The tray shell: NIM_ADD shows the icon, NIM_MODIFY sets its image and
// tooltip, NIM_DELETE hides it.  While a StatusNotifierItem host runs on the
// session bus (at start or coming later), the icon is a StatusNotifierItem of
// ours, its menu the published one over com.canonical.dbusmenu; while none
// runs, it is a QSystemTrayIcon embedded in an XEmbed tray, made only then:
// Qt decides once, when its first tray icon is made, whether its icons go over
// D-Bus, and made while no host runs it always embeds.  The icon moves between
// the two as hosts come and go, keeping its image, tooltip and menu.  A right
// press and a left press (trigger) reach the component's message window as
// WM_RBUTTONDOWN and WM_LBUTTONDOWN, unless the menu is already up.  The
// taskbar entry is the skip-taskbar state of one window on X11; on other
// platforms showing or hiding it does nothing.
class TQtTrayShell : public QObject, public TQtTrayShellPort {
  Q_OBJECT

public:
  // Build the shell with no icon shown, following the hosts of Bus.
  explicit TQtTrayShell(const QDBusConnection& Bus = QDBusConnection::sessionBus(), QObject* Parent = nullptr);
  // Build the shell with no icon shown over Bus, opened and followed from Start() on: the icon added before
  // then is placed there.
  explicit TQtTrayShell(TLazyBus Bus, QObject* Parent = nullptr);
  // Open the bus, read its hosts and place the icon; a shell built over an open bus has started already.
  void Start();
  ~TQtTrayShell() override;

  // Set the window whose taskbar entry ShowWindow shows and hides.
  void SetTaskbarWindow(QWidget* Window) override;
  // Add, update or remove the icon Data describes.
  bool Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data) override;
  // Show or hide the taskbar entry of the taskbar window.
  bool ShowWindow(uint32_t Handle, int32_t Command) override;
  // Return the cursor position in screen coordinates.
  TPoint GetCursorPos() override;
  // Set the Qt menu of Menu as the icon's menu: published over
  // com.canonical.dbusmenu by the StatusNotifierItem, popped up by Qt itself
  // on an XEmbed tray.
  void PublishMenu(TTrayMenu* Menu) override;
  // Ask for attention over the StatusNotifierItem; an embedded icon has no such state.
  void SetNeedsAttention(bool Attention) override;
  // Answer whether the icon is added, wherever it shows.
  bool Added() const { return FAdded; }
  // Answer the icon's image and tooltip as last set.
  const QIcon& Icon() const { return FIcon; }
  const QString& ToolTip() const { return FTip; }
  // Answer the icon embedded in an XEmbed tray, nullptr until one was needed;
  // it is hidden while the icon shows over D-Bus.
  QSystemTrayIcon* EmbeddedIcon() const { return FTray.get(); }
  // Answer the StatusNotifierItem, nullptr until a host was there.
  TQtStatusNotifierItem* Item() const { return FItem.get(); }
  // Answer whether a StatusNotifierItem host shows the icon, and follow it.
  TQtTrayHostWatch& HostWatch() { return FHostWatch; }
  // Send the press Reason to the window named in the last record added.
  void Notify(QSystemTrayIcon::ActivationReason Reason);

  // Set or clear the skip-taskbar state of Window on X11; answer false elsewhere.
  static bool SetSkipTaskbar(QWidget* Window, bool Skip);

private:
  // Show the icon where the desktop shows it now: over D-Bus while a host
  // runs, embedded while none runs, nowhere while it is not added.
  void Place();

  TLazyBus FBus;
  TQtTrayHostWatch FHostWatch;
  std::unique_ptr<TQtStatusNotifierItem> FItem;
  std::unique_ptr<QSystemTrayIcon> FTray;
  // The watcher the item was last registered with.
  QString FRegisteredWith;
  QIcon FIcon;
  QString FTip;
  bool FNeedsAttention = false;
  QPointer<QMenu> FMenu;
  QPointer<QWidget> FTaskbarWindow;
  uint32_t FWnd = 0;
  uint32_t FID = 0;
  uint32_t FCallbackMessage = 0;
  bool FAdded = false;
  int FTaskbarShown = -1;
};
