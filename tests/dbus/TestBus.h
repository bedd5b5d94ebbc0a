// SPDX-License-Identifier: GPL-3.0-or-later
// A private D-Bus daemon and python-dbusmock services on it, for the tests
// of the desktop's D-Bus clients.
#pragma once
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// Answer true once Condition holds, running the event loop meanwhile; false after TimeoutMs.
inline bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 10000)
{
  QElapsedTimer Timer;
  Timer.start();
  while (!Condition()) {
    if (Timer.elapsed() > TimeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A dbus-daemon of its own, ended with the object.
class TTestBus {
public:
  explicit TTestBus(const QString& Name)
  {
    FDaemon.setProgram(QStringLiteral("dbus-daemon"));
    FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:path=") + FDir.path() + QStringLiteral("/bus")});
    FDaemon.start();
    if (FDaemon.waitForReadyRead(10000))
      Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
    Connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(Address, Name));
    FName = Name;
  }
  ~TTestBus()
  {
    for (auto& Service : FServices)
      End(*Service);
    Connection.reset();
    QDBusConnection::disconnectFromBus(FName);
    FDaemon.terminate();
    FDaemon.waitForFinished(5000);
  }

  // Answer whether Name has an owner on the bus.
  bool HasOwner(const QString& Name) const { return Connection->interface()->isServiceRegistered(Name).value(); }

  // Start python-dbusmock with Template as the system bus's service Name; answer it once it holds the name.
  QProcess* StartMock(const QString& Template, const QString& Name)
  {
    auto Process = std::make_unique<QProcess>();
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), Address);
    Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Address);
    Process->setProcessEnvironment(Environment);
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process->start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), Template});
    QProcess* Started = Process.get();
    FServices.push_back(std::move(Process));
    WaitFor([&] { return HasOwner(Name); });
    return Started;
  }

  // End a service started by StartMock.
  void End(QProcess& Service)
  {
    if (Service.state() == QProcess::NotRunning)
      return;
    Service.terminate();
    Service.waitForFinished(5000);
  }

  QString Address;
  std::unique_ptr<QDBusConnection> Connection;

private:
  QTemporaryDir FDir;
  QProcess FDaemon;
  QString FName;
  std::vector<std::unique_ptr<QProcess>> FServices;
};

// Run a command with Bus as the session bus; answer its output.
inline QByteArray RunWithBus(TTestBus& Bus, const QString& Program, const QStringList& Arguments)
{
  QProcess Process;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus.Address);
  Process.setProcessEnvironment(Environment);
  Process.start(Program, Arguments);
  Process.waitForFinished(10000);
  return Process.readAllStandardOutput();
}

// dunst serving the notifications of Bus, drawing on an Xvfb of its own; both ended with the object.
class TDunst {
public:
  explicit TDunst(TTestBus& Bus) : FBus(Bus)
  {
    FXvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp")});
    if (!FXvfb.waitForReadyRead(10000))
      return;
    XvfbStarted = true;
    const QString Display = QStringLiteral(":") + QString::fromUtf8(FXvfb.readLine()).trimmed();
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus.Address);
    Environment.insert(QStringLiteral("DISPLAY"), Display);
    Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    FDunst.setProcessEnvironment(Environment);
    FDunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), QStringLiteral("/dev/null")});
    Serving = WaitFor([&] { return Bus.HasOwner(QStringLiteral("org.freedesktop.Notifications")); });
  }
  ~TDunst()
  {
    FDunst.terminate();
    FDunst.waitForFinished(5000);
    FXvfb.terminate();
    FXvfb.waitForFinished(5000);
  }

  // Close every notification, so that dunst's history holds them, and answer the history, newest first, once it
  // holds at least Count of them (or what it holds after the deadline).
  QJsonArray History(int Count)
  {
    QJsonArray Entries;
    WaitFor([&] {
      RunWithBus(FBus, QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
      const QJsonDocument Json =
          QJsonDocument::fromJson(RunWithBus(FBus, QStringLiteral("dunstctl"), {QStringLiteral("history")}));
      Entries = Json.object().value(QStringLiteral("data")).toArray().at(0).toArray();
      return Entries.size() >= Count;
    });
    return Entries;
  }
  // Answer the field Name of a history entry as text.
  static QString Field(const QJsonValue& Entry, const char* Name)
  {
    return Entry.toObject().value(QLatin1String(Name)).toObject().value(QStringLiteral("data")).toVariant().toString();
  }

  bool XvfbStarted = false;
  bool Serving = false;

private:
  TTestBus& FBus;
  QProcess FXvfb;
  QProcess FDunst;
};

// Send Call on Connection and answer the reply, running the event loop meanwhile, so that objects of this
// process can answer it.
inline QDBusMessage CallAndWait(QDBusConnection& Connection, const QDBusMessage& Call)
{
  QDBusPendingCall Pending = Connection.asyncCall(Call, 5000);
  WaitFor([&] { return Pending.isFinished(); });
  return Pending.reply();
}

// Read the property Name of Interface on Service's object Path; answer the reply.
inline QDBusMessage GetProperty(QDBusConnection& Connection, const QString& Service, const QString& Path,
                                const QString& Interface, const QString& Name)
{
  QDBusMessage Get = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  Get << Interface << Name;
  return CallAndWait(Connection, Get);
}

// Records each D-Bus signal it is connected to, as the message that carried it.
class TSignalRecorder : public QObject {
  Q_OBJECT
public:
  // Record the signal Name of Interface that Service's object Path sends on Connection.
  TSignalRecorder(QDBusConnection& Connection, const QString& Service, const QString& Path, const QString& Interface,
                  const QString& Name)
  {
    Connected = Connection.connect(Service, Path, Interface, Name, this, SLOT(Take(QDBusMessage)));
  }

  bool Connected = false;
  QList<QDBusMessage> Signals;

public slots:
  void Take(const QDBusMessage& Message) { Signals.append(Message); }
};
