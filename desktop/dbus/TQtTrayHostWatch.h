// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a StatusNotifierItem host shows tray icons: on desktops whose
// panel hosts tray icons only over D-Bus (KDE Plasma, GNOME with the
// AppIndicator extension, waybar), no XEmbed tray exists, yet the icon is there.
#pragma once
#include <QDBusConnection>
#include "desktop/dbus/TLazyBus.h"
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// Follows the StatusNotifierWatcher of the session bus, at start or appearing
// later, and whether a host registered with it (IsStatusNotifierHostRegistered
// and the host signals).  Built with the answer read at once; what comes later
// is read without blocking, and while a new watcher's answer is awaited the
// last answer holds (Known() is false).
class TQtTrayHostWatch : public QObject {
  Q_OBJECT
public:
  explicit TQtTrayHostWatch(const QDBusConnection& Bus = QDBusConnection::sessionBus(), QObject* Parent = nullptr);
  // Build over Bus, which Start() opens and reads; until then nothing is known.
  explicit TQtTrayHostWatch(TLazyBus Bus, QObject* Parent = nullptr);

  // Open the bus, follow the watcher and read its answer at once; a second call does nothing.
  void Start();

  // The watcher's well-known name and object.
  static QString WatcherService();
  static QString WatcherPath();

  // Answer whether a StatusNotifierWatcher runs on the bus.
  bool WatcherRuns() const { return !FOwner.isEmpty(); }
  // Answer the unique name of the watcher's connection, empty when none runs.
  const QString& Owner() const { return FOwner; }
  // Answer whether the last answer about the running watcher is its own.
  bool Known() const { return FKnown; }
  // Answer whether a host shows StatusNotifierItems now: a watcher runs and a host registered with it.
  bool Present() const { return WatcherRuns() && FHostRegistered; }

signals:
  // Present() changed.
  void PresentChanged(bool Present);
  // The watcher, its host or what is known of them changed.
  void Changed();

private slots:
  // Ask the watcher again whether a host registered.
  void ReadHost();

private:
  // Follow the watcher on the bus and read its answer at once.
  void Read();
  // Take the watcher's answer Registered for the watcher Owner.
  void TakeHost(const QString& Owner, bool Registered);
  // Take a change of the watcher's owner.
  void TakeOwner(const QString& NewOwner);

  TLazyBus FBus;
  bool FStarted = false;
  QDBusServiceWatcher* FWatcher = nullptr;
  QString FOwner;
  bool FHostRegistered = false;
  bool FKnown = true;
};
