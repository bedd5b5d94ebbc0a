// SPDX-License-Identifier: GPL-3.0-or-later
// A D-Bus connection opened at its first use.  Opening the session or system
// bus is a blocking connect and handshake (and, with no session bus, the
// start of one by dbus-launch): the desktop's services open theirs once the
// banner is on screen, not before.
#pragma once
#include <QDBusConnection>
#include <functional>
#include <optional>
#include <utility>

class TLazyBus {
public:
  // The bus Open answers, opened at the first Get().
  explicit TLazyBus(std::function<QDBusConnection()> Open) : FOpen(std::move(Open)) {}
  // Bus itself, already open.
  explicit TLazyBus(const QDBusConnection& Bus) : FBus(Bus) {}

  // The session bus, opened at the first Get().
  static TLazyBus Session()
  {
    return TLazyBus([] { return QDBusConnection::sessionBus(); });
  }
  // The system bus (DBUS_SYSTEM_BUS_ADDRESS names another), opened at the first Get().
  static TLazyBus System()
  {
    return TLazyBus([] { return QDBusConnection::systemBus(); });
  }

  // Answer the connection, opening it the first time.
  QDBusConnection& Get()
  {
    if (!FBus)
      FBus = FOpen();
    return *FBus;
  }
  // Answer whether the connection was opened.
  bool Opened() const { return FBus.has_value(); }

private:
  std::function<QDBusConnection()> FOpen;
  std::optional<QDBusConnection> FBus;
};
