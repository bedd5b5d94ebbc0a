// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtNetworkServices.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString NmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString NmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString NmInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString NmDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString MmService = QStringLiteral("org.freedesktop.ModemManager1");
const QString MmPath = QStringLiteral("/org/freedesktop/ModemManager1");
const QString MmModem = QStringLiteral("org.freedesktop.ModemManager1.Modem");
const QString MmBearer = QStringLiteral("org.freedesktop.ModemManager1.Bearer");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString ObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
// A call to a service that hangs must not freeze the banner for long.
constexpr int CallTimeoutMs = 1000;

// Call Method of Interface on Path of Service with Arguments, without starting
// the service; answer the reply, an error reply when it failed.
QDBusMessage Call(QDBusConnection& Bus, const QString& Service, const QString& Path, const QString& Interface,
                  const QString& Method, const QList<QVariant>& Arguments = {})
{
  QDBusMessage Message = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
  Message.setArguments(Arguments);
  // A query never starts a service, so an absent service answers with an error at once.
  Message.setAutoStartService(false);
  return Bus.call(Message, QDBus::Block, CallTimeoutMs);
}

// Answer the properties of Interface on Path, empty when the call fails.
QVariantMap AllProperties(QDBusConnection& Bus, const QString& Service, const QString& Path, const QString& Interface)
{
  const QDBusMessage Reply = Call(Bus, Service, Path, Properties, QStringLiteral("GetAll"), {Interface});
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return {};
  // qdbus_cast decodes the reply whether it holds a map or a QDBusArgument still to be read.
  return qdbus_cast<QVariantMap>(Reply.arguments().at(0));
}

// Answer a property value that may come wrapped in a D-Bus variant or argument.
QVariant Unwrap(const QVariant& Value)
{
  // Only a QDBusVariant is opened; any other value, a QDBusArgument included, comes back as it
  // was.
  if (Value.canConvert<QDBusVariant>() && Value.userType() == qMetaTypeId<QDBusVariant>())
    return Value.value<QDBusVariant>().variant();
  return Value;
}

// Answer the object paths of an "ao" value.
QList<QDBusObjectPath> ObjectPaths(const QVariant& Value)
{
  const QVariant Plain = Unwrap(Value);
  // Values inside a GetAll map often arrive as an undecoded QDBusArgument; decode it as "ao".
  if (Plain.userType() == qMetaTypeId<QDBusArgument>())
    return qdbus_cast<QList<QDBusObjectPath>>(Plain.value<QDBusArgument>());
  return Plain.value<QList<QDBusObjectPath>>();
}

// Answer the object path of an "o" value, empty when none.
QString ObjectPath(const QVariant& Value)
{
  const QVariant Plain = Unwrap(Value);
  if (Plain.userType() == qMetaTypeId<QDBusObjectPath>())
    return Plain.value<QDBusObjectPath>().path();
  // Anything else is read as a string, which gives an empty path for types that cannot convert.
  return Plain.toString();
}

// Answer an "a{sv}" value as a map.
QVariantMap Map(const QVariant& Value)
{
  const QVariant Plain = Unwrap(Value);
  if (Plain.userType() == qMetaTypeId<QDBusArgument>())
    return qdbus_cast<QVariantMap>(Plain.value<QDBusArgument>());
  // Same decoding as ObjectPaths, for "a{sv}".
  return Plain.toMap();
}

} // namespace

TQtNetworkServices::TQtNetworkServices(QObject* Parent) : QObject(Parent), FBus(TLazyBus::System()) {}

TQtNetworkServices::TQtNetworkServices(const QDBusConnection& Bus, QObject* Parent) : QObject(Parent), FBus(Bus) {}

QDBusConnection& TQtNetworkServices::Bus()
{
  QDBusConnection& Connection = FBus.Get();
  // The subscriptions are set up once, on the first call that finds the bus connected. A call on a
  // disconnected bus leaves FWatcher null, so a later call tries again.
  if (FWatcher != nullptr || !Connection.isConnected())
    return Connection;
  FWatcher = new QDBusServiceWatcher(this);
  FWatcher->setConnection(Connection);
  FWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  FWatcher->addWatchedService(NmService);
  FWatcher->addWatchedService(MmService);
  // An owner change of NetworkManager marks the manager stale. The only other name watched is
  // ModemManager, so anything else marks the modems stale.
  connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this](const QString& Service) {
    if (Service == NmService)
      ManagerChanged();
    else
      ModemChanged();
  });
  // Any path: the manager, its devices and their active connections.
  for (const auto& [Interface, Name] : {std::pair{Properties, QStringLiteral("PropertiesChanged")},
                                        std::pair{NmInterface, QStringLiteral("DeviceAdded")},
                                        std::pair{NmInterface, QStringLiteral("DeviceRemoved")},
                                        std::pair{NmInterface, QStringLiteral("StateChanged")},
                                        std::pair{NmDevice, QStringLiteral("StateChanged")},
                                        std::pair{NmDevice, QStringLiteral("PropertiesChanged")}})
    Connection.connect(NmService, QString(), Interface, Name, this, SLOT(ManagerChangedSlot()));
  // ModemManager signals on any path: property changes, and objects such as modems and bearers
  // appearing or vanishing.
  for (const auto& [Interface, Name] : {std::pair{Properties, QStringLiteral("PropertiesChanged")},
                                        std::pair{ObjectManager, QStringLiteral("InterfacesAdded")},
                                        std::pair{ObjectManager, QStringLiteral("InterfacesRemoved")}})
    Connection.connect(MmService, QString(), Interface, Name, this, SLOT(ModemChangedSlot()));
  return Connection;
}

// The string-based SLOT connections above need a real slot, and these forward to the private
// handlers.
void TQtNetworkServices::ManagerChangedSlot()
{
  ManagerChanged();
}

void TQtNetworkServices::ModemChangedSlot()
{
  ModemChanged();
}

void TQtNetworkServices::ManagerChanged()
{
  // Only marks the answer stale; the read itself waits for the next question.
  FManagerFresh = false;
  emit Changed();
}

void TQtNetworkServices::ModemChanged()
{
  FModemFresh = false;
  emit Changed();
}

bool TQtNetworkServices::ManagedDevices(std::vector<TManagedDevice>& Devices)
{
  // Freshness is set even when the read failed, so a service found absent is not asked again until
  // a signal or owner change.
  if (!FManagerFresh) {
    FManagerRuns = ReadManager();
    FManagerFresh = true;
  }
  // The caller's vector is left untouched when the service does not run.
  if (FManagerRuns)
    Devices = FDevices;
  return FManagerRuns;
}

bool TQtNetworkServices::Bearers(std::vector<TBearerFigures>& Bearers)
{
  if (!FModemFresh) {
    FModemRuns = ReadModems();
    FModemFresh = true;
  }
  if (FModemRuns)
    Bearers = FBearers;
  return FModemRuns;
}

bool TQtNetworkServices::ReadManager()
{
  // Cleared first so that any failed read leaves no stale devices behind.
  FDevices.clear();
  QDBusConnection& Connection = Bus();
  if (!Connection.isConnected() || !Connection.interface() ||
      !Connection.interface()->isServiceRegistered(NmService).value())
    return false;
  // Counts only reads that reach a running service, not cached answers.
  ++FManagerReads;
  const QVariantMap Manager = AllProperties(Connection, NmService, NmPath, NmInterface);
  // An empty map, from a failed GetAll, counts as the manager not running.
  if (Manager.isEmpty())
    return false;
  for (const QDBusObjectPath& Path : ObjectPaths(Manager.value(QStringLiteral("Devices")))) {
    const QVariantMap Device = AllProperties(Connection, NmService, Path.path(), NmDevice);
    // A device that fails to answer is skipped, and the read still succeeds.
    if (Device.isEmpty())
      continue;
    TManagedDevice Found;
    QString Interface = Unwrap(Device.value(QStringLiteral("IpInterface"))).toString();
    if (Interface.isEmpty())
      Interface = Unwrap(Device.value(QStringLiteral("Interface"))).toString();
    Found.Interface = Interface.toStdString();
    Found.DeviceType = Unwrap(Device.value(QStringLiteral("DeviceType"))).toUInt();
    Found.State = Unwrap(Device.value(QStringLiteral("State"))).toUInt();
    const QString Active = ObjectPath(Device.value(QStringLiteral("ActiveConnection")));
    // A device counts as active only in the activated state with a real active-connection path,
    // "/" being D-Bus's path for no object.
    Found.Active = Found.State == NmDeviceStateActivated && !Active.isEmpty() && Active != QLatin1String("/");
    FDevices.push_back(Found);
  }
  return true;
}

bool TQtNetworkServices::ReadModems()
{
  FBearers.clear();
  QDBusConnection& Connection = Bus();
  if (!Connection.isConnected() || !Connection.interface() ||
      !Connection.interface()->isServiceRegistered(MmService).value())
    return false;
  ++FModemReads;
  // GetManagedObjects on the root lists every object ModemManager exports, with each interface's
  // properties.
  const QDBusMessage Reply = Call(Connection, MmService, MmPath, ObjectManager, QStringLiteral("GetManagedObjects"));
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return false;
  // a{oa{sa{sv}}}
  const QDBusArgument Objects = Reply.arguments().at(0).value<QDBusArgument>();
  QList<QDBusObjectPath> BearerPaths;
  // The a{oa{sa{sv}}} reply is walked entry by entry: an object path, then its map from interface
  // name to properties.
  Objects.beginMap();
  while (!Objects.atEnd()) {
    QDBusObjectPath Path;
    QMap<QString, QVariantMap> Interfaces;
    Objects.beginMapEntry();
    Objects >> Path >> Interfaces;
    Objects.endMapEntry();
    // Only objects with the Modem interface carry Bearers; paths from every modem are gathered
    // before any bearer is read.
    const auto Modem = Interfaces.constFind(MmModem);
    if (Modem != Interfaces.constEnd())
      BearerPaths += ObjectPaths(Modem->value(QStringLiteral("Bearers")));
  }
  Objects.endMap();
  for (const QDBusObjectPath& Path : BearerPaths) {
    // Each bearer needs its own GetAll; one that fails is skipped.
    const QVariantMap Bearer = AllProperties(Connection, MmService, Path.path(), MmBearer);
    if (Bearer.isEmpty())
      continue;
    TBearerFigures Figures;
    Figures.Interface = Unwrap(Bearer.value(QStringLiteral("Interface"))).toString().toStdString();
    Figures.Connected = Unwrap(Bearer.value(QStringLiteral("Connected"))).toBool();
    // Stats is an a{sv} that may still be an undecoded argument. A missing key gives an invalid
    // QVariant, so that figure reads as 0.
    const QVariantMap Stats = Map(Bearer.value(QStringLiteral("Stats")));
    Figures.DurationSeconds = Unwrap(Stats.value(QStringLiteral("duration"))).toULongLong();
    Figures.RxBytes = Unwrap(Stats.value(QStringLiteral("rx-bytes"))).toULongLong();
    Figures.TxBytes = Unwrap(Stats.value(QStringLiteral("tx-bytes"))).toULongLong();
    FBearers.push_back(Figures);
  }
  return true;
}
