// A private D-Bus daemon and python-dbusmock services on it, for the tests
// of the desktop's D-Bus clients.
#pragma once
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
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
