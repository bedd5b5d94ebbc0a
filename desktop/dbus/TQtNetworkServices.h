// SPDX-License-Identifier: GPL-3.0-or-later
// NetworkManager and ModemManager over the system bus, through QtDBus: the
// ports netmon asks (TNetworkManagerQuery, TModemManagerQuery).
#pragma once
#include "desktop/dbus/TLazyBus.h"
#include <QDBusConnection>
#include <QObject>
#include <vector>

#include "netmon/TNetworkManagerQuery.h"

class QDBusServiceWatcher;

// Reads the devices of NetworkManager and the bearers of ModemManager on a
// bus, and keeps each answer until the service sends a signal (a property
// changed, a device came or went) or its name changes owner (the service
// started or stopped): between signals no call is made.  Without an event
// loop (the console commands) the first answers are kept.
class TQtNetworkServices : public QObject, public TNetworkManagerQuery, public TModemManagerQuery {
  Q_OBJECT
public:
  // Build over the system bus (DBUS_SYSTEM_BUS_ADDRESS names another), connected at the first question, so
  // that a program's start does not wait for it.
  explicit TQtNetworkServices(QObject* Parent = nullptr);
  // Build over Bus.
  explicit TQtNetworkServices(const QDBusConnection& Bus, QObject* Parent = nullptr);

  bool ManagedDevices(std::vector<TManagedDevice>& Devices) override;
  bool Bearers(std::vector<TBearerFigures>& Bearers) override;

  // Answer how many times each service was read, for the tests.
  int ManagerReads() const { return FManagerReads; }
  int ModemReads() const { return FModemReads; }

signals:
  // A service started, stopped or changed: the next question reads it anew.
  void Changed();

private slots:
  void ManagerChangedSlot();
  void ModemChangedSlot();

private:
  void ManagerChanged();
  void ModemChanged();
  bool ReadManager();
  bool ReadModems();
  // Answer the bus, connected and followed from the first call on.
  QDBusConnection& Bus();

  TLazyBus FBus;
  QDBusServiceWatcher* FWatcher = nullptr;
  bool FManagerFresh = false;
  bool FManagerRuns = false;
  std::vector<TManagedDevice> FDevices;
  bool FModemFresh = false;
  bool FModemRuns = false;
  std::vector<TBearerFigures> FBearers;
  int FManagerReads = 0;
  int FModemReads = 0;
};
