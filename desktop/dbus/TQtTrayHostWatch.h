// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a StatusNotifierItem host shows the tray icon: on desktops whose
// panel hosts tray icons only over D-Bus (KDE Plasma, GNOME with the
// AppIndicator extension), no XEmbed tray exists, yet the icon is there.
#pragma once
#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Reads, when built, whether a StatusNotifierWatcher with a host runs on the
// bus: the question Qt asks once, when the first tray icon is made, to
// publish it as a StatusNotifierItem rather than embed it in an XEmbed tray.
// Build it before the tray icon.  The host is present while Qt chose the
// D-Bus tray and the watcher runs: Qt registers its item again with a
// watcher that restarts, but never moves an embedded icon to a watcher that
// comes later.
class TQtTrayHostWatch : public QObject {
  Q_OBJECT
public:
  explicit TQtTrayHostWatch(const QDBusConnection& Bus = QDBusConnection::sessionBus(), QObject* Parent = nullptr);

  // Answer whether Qt publishes the tray icon over D-Bus (decided when built).
  bool DBusTray() const { return FDBusTray; }
  // Answer whether a host shows the icon over D-Bus now.
  bool Present() const { return FDBusTray && FWatcherRuns; }

signals:
  // Present() changed.
  void PresentChanged(bool Present);

private:
  QDBusConnection FBus;
  QDBusServiceWatcher* FWatcher = nullptr;
  bool FDBusTray = false;
  bool FWatcherRuns = false;
};
