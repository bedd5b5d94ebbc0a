// SPDX-License-Identifier: GPL-3.0-or-later
// What the X11 desktop offers the windows: compositor, tray host, taskbar state, the platform under Wayland.
#pragma once
#include <QObject>
#include <QTimer>
#include <memory>

class QAbstractNativeEventFilter;

class QWidget;

// What the desktop around the program offers, read from the X server: a
// compositing manager (the owner of _NET_WM_CM_S<screen>) and a tray host
// (the owner of _NET_SYSTEM_TRAY_S<screen>).  Both may come and go while the
// program runs; the X server tells of each change of their owners (XFixes),
// and without XFixes the watcher looks twice a second; it tells of each change.
class TX11Desktop : public QObject {
  Q_OBJECT

public:
  // Read the desktop's state now and start following it.
  explicit TX11Desktop(QObject* Parent = nullptr);
  ~TX11Desktop() override;
  // Answer whether a compositing manager runs, as last read.
  bool Compositor() const { return FCompositor; }
  // Answer whether a tray host runs, as last read.
  bool TrayHost() const { return FTrayHost; }
  // Read both states again and signal what changed.
  void Poll();

  // Answer whether the program runs on the X11 platform, where it can place its own windows.
  static bool OnX11();
  // Answer whether a shaped window shows nothing outside its shape: on an X server of its own, yes; on
  // XWayland (which says so by its extension "XWAYLAND") or Wayland, the compositor may draw the window whole.
  static bool ShapeAlone();
  // Choose the X11 platform under a Wayland session when XWayland is there and the user chose none;
  // without XWayland, say once on stderr that the banner needs X11.  Call before the application exists.
  static void ChooseQtPlatform();
  // Keep Window out of the taskbar and the pager, from its first mapping on.
  static void SkipTaskbar(QWidget* Window);

signals:
  // A compositing manager started or stopped.
  void CompositorChanged(bool Present);
  // A tray host started or stopped.
  void TrayHostChanged(bool Present);

private:
  // Read both selections' owners, in one round trip to the X server.
  void ReadSelections();

  QTimer FTimer;
  std::unique_ptr<QAbstractNativeEventFilter> FFilter;
  bool FCompositor = false;
  bool FTrayHost = false;
  // Whether the X server is not XWayland, read when the desktop is first read.
  bool FShapeAlone = true;
};

// The desktop of the running program, or null before it is made.
extern TX11Desktop* X11Desktop;
