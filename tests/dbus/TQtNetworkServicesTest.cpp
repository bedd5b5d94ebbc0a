// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtNetworkServices.h"
#include "tests/dbus/TestBus.h"

namespace {

// Well-known bus name that the NetworkManager mock claims; StartMock waits on it, and CallMock
// addresses it.
const QString NmName = QStringLiteral("org.freedesktop.NetworkManager");
const QString MmName = QStringLiteral("org.freedesktop.ModemManager1");

// Call a mock method of the service Name at Path.
QDBusMessage CallMock(TTestBus& Bus, const QString& Name, const QString& Path, const QString& Method,
                      const QList<QVariant>& Arguments)
{
  // The org.freedesktop.DBus.Mock interface is python-dbusmock's control interface, so these calls
  // change the mock's objects and properties rather than call the real service API.
  QDBusMessage Message = QDBusMessage::createMethodCall(Name, Path, QStringLiteral("org.freedesktop.DBus.Mock"), Method);
  Message.setArguments(Arguments);
  // A plain blocking call is enough here because the mock answers from another process; a failed
  // call comes back as an error message, which callers check against ReplyMessage.
  return Bus.Connection->call(Message, QDBus::Block, 5000);
}

// Answer the devices the services see now, and whether NetworkManager runs.
std::pair<bool, std::vector<TManagedDevice>> Devices(TQtNetworkServices& Services)
{
  std::vector<TManagedDevice> Found;
  // ManagedDevices fills Found and answers whether NetworkManager is running, so both answers come
  // from one query.
  const bool Runs = Services.ManagedDevices(Found);
  return {Runs, Found};
}

TEST(TQtNetworkServicesTest, FollowsNetworkManagerStartingChangingAndStopping)
{
  TTestBus Bus(QStringLiteral("nm-follow"));
  ASSERT_TRUE(Bus.Connection->isConnected()) << Bus.Address.toStdString();
  TQtNetworkServices Services(*Bus.Connection);
  QSignalSpy Changed(&Services, &TQtNetworkServices::Changed);

  EXPECT_FALSE(Devices(Services).first) << "no NetworkManager yet";
  // Before the name has any owner, the services must not have read the manager at all.
  EXPECT_EQ(Services.ManagerReads(), 0);

  QProcess* Manager = Bus.StartMock(QStringLiteral("networkmanager"), NmName);
  // StartMock already waited until the name was owned, but the services learn of it only through a
  // bus signal, so the test polls.
  ASSERT_TRUE(WaitFor([&] { return Devices(Services).first; })) << "NetworkManager appeared (NameOwnerChanged)";
  EXPECT_TRUE(Devices(Services).second.empty());
  // Between two signals, the answer is kept: no call.
  const int Reads = Services.ManagerReads();
  Devices(Services);
  Devices(Services);
  // If ManagedDevices asked the manager on every query, this count would have grown by two.
  EXPECT_EQ(Services.ManagerReads(), Reads);

  // The mock's AddEthernetDevice takes a device name, an interface name and a state; the 30 given
  // here is read back as State below.
  const QDBusMessage Added =
      CallMock(Bus, NmName, QStringLiteral("/org/freedesktop"), QStringLiteral("AddEthernetDevice"),
               {QStringLiteral("mb0"), QStringLiteral("cdc-wdm0"), 30});
  ASSERT_EQ(Added.type(), QDBusMessage::ReplyMessage) << Added.errorMessage().toStdString();
  // The reply's first argument is the new device's object path, which every later change targets.
  const QString Path = Added.arguments().at(0).toString();
  const QString Device = QStringLiteral("org.freedesktop.NetworkManager.Device");
  // The device is created as Ethernet, and its DeviceType is then overwritten with 8, which the
  // test expects the services to report as NmDeviceTypeModem.
  CallMock(Bus, NmName, QStringLiteral("/org/freedesktop"), QStringLiteral("SetProperty"),
           {Path, Device, QStringLiteral("DeviceType"), QVariant::fromValue(QDBusVariant(uint(8)))});
  CallMock(Bus, NmName, QStringLiteral("/org/freedesktop"), QStringLiteral("SetProperty"),
           {Path, Device, QStringLiteral("IpInterface"), QVariant::fromValue(QDBusVariant(QStringLiteral("wwan0")))});
  ASSERT_TRUE(WaitFor([&] {
    const auto Now = Devices(Services).second;
    return Now.size() == 1 && Now[0].DeviceType == NmDeviceTypeModem && Now[0].Interface == "wwan0";
  })) << "the modem and its IP interface";
  EXPECT_FALSE(Devices(Services).second[0].Active);
  EXPECT_EQ(Devices(Services).second[0].State, 30u);

  CallMock(Bus, NmName, QStringLiteral("/org/freedesktop"), QStringLiteral("SetDeviceActive"),
           {Path, QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1")))});
  ASSERT_TRUE(WaitFor([&] {
    const auto Now = Devices(Services).second;
    return Now.size() == 1 && Now[0].Active;
  })) << "a connection became active on the modem";
  // Activating a connection on the device is expected to move its state to NmDeviceStateActivated.
  EXPECT_EQ(Devices(Services).second[0].State, NmDeviceStateActivated);

  CallMock(Bus, NmName, QStringLiteral("/org/freedesktop"), QStringLiteral("SetDeviceDisconnected"), {Path});
  // at(0) throws if the device vanished, so the wait fails rather than reading past an empty list.
  ASSERT_TRUE(WaitFor([&] { return !Devices(Services).second.at(0).Active; })) << "disconnected";

  // Ending the mock drops its name, and the services must notice through the owner change alone.
  Bus.End(*Manager);
  ASSERT_TRUE(WaitFor([&] { return !Devices(Services).first; })) << "NetworkManager stopped";
  // Only a lower bound is checked, since this test does not fix how many emissions each step
  // makes.
  EXPECT_GE(Changed.count(), 4);

  // A second mock under the same name gets a new owner, which the services must pick up again; the
  // first, already ended process is skipped by End when the bus is torn down.
  Bus.StartMock(QStringLiteral("networkmanager"), NmName);
  ASSERT_TRUE(WaitFor([&] { return Devices(Services).first; })) << "NetworkManager came back";
}

TEST(TQtNetworkServicesTest, ReadsTheBearersFiguresAndFollowsTheirChanges)
{
  TTestBus Bus(QStringLiteral("mm-follow"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TQtNetworkServices Services(*Bus.Connection);
  std::vector<TBearerFigures> Bearers;
  // Bearers answers false while ModemManager has no owner.
  EXPECT_FALSE(Services.Bearers(Bearers));

  Bus.StartMock(QStringLiteral(TAVRELO_SOURCE_DIR "/tests/dbus/modemmanager.py"), MmName);
  ASSERT_TRUE(WaitFor([&] { return Services.Bearers(Bearers); })) << "ModemManager appeared";
  EXPECT_TRUE(Bearers.empty());
  const QDBusMessage Added = CallMock(Bus, MmName, QStringLiteral("/org/freedesktop/ModemManager1"),
                                      QStringLiteral("AddModemWithBearer"),
                                      {QStringLiteral("wwan0"), true, uint(0), qulonglong(100), qulonglong(1000),
                                       qulonglong(2000)});
  ASSERT_EQ(Added.type(), QDBusMessage::ReplyMessage) << Added.errorMessage().toStdString();
  ASSERT_TRUE(WaitFor([&] {
    // The list is cleared on each round, so the size check does not depend on whether Bearers
    // appends or replaces.
    Bearers.clear();
    return Services.Bearers(Bearers) && Bearers.size() == 1;
  })) << "the modem's bearer (InterfacesAdded)";
  EXPECT_EQ(Bearers[0].Interface, "wwan0");
  EXPECT_TRUE(Bearers[0].Connected);
  EXPECT_EQ(Bearers[0].DurationSeconds, 100u);
  EXPECT_EQ(Bearers[0].RxBytes, 1000u);
  EXPECT_EQ(Bearers[0].TxBytes, 2000u);

  // The new figures are duration 160, rx 5000, tx 7000 and not connected.
  const QDBusMessage Set =
      CallMock(Bus, MmName, QStringLiteral("/org/freedesktop/ModemManager1"), QStringLiteral("SetBearerStats"),
               {QVariant::fromValue(Added.arguments().at(0).value<QDBusObjectPath>()), qulonglong(160),
                qulonglong(5000), qulonglong(7000), false});
  ASSERT_EQ(Set.type(), QDBusMessage::ReplyMessage) << Set.errorMessage().toStdString();
  ASSERT_TRUE(WaitFor([&] {
    Bearers.clear();
    // The size stays 1 across the change, so the wait keys on the new duration.
    return Services.Bearers(Bearers) && Bearers.size() == 1 && Bearers[0].DurationSeconds == 160;
  })) << "the Stats changed (PropertiesChanged)";
  EXPECT_FALSE(Bearers[0].Connected);
  EXPECT_EQ(Bearers[0].RxBytes, 5000u);
}

TEST(TQtNetworkServicesTest, NoBusAnswersThatNeitherRuns)
{
  // No daemon listens at this path, so the connection never connects.
  const QDBusConnection Nowhere =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
  TQtNetworkServices Services(Nowhere);
  std::vector<TManagedDevice> Found;
  std::vector<TBearerFigures> Bearers;
  // Both queries answer false on a dead connection instead of failing.
  EXPECT_FALSE(Services.ManagedDevices(Found));
  EXPECT_FALSE(Services.Bearers(Bearers));
}

} // namespace

int main(int argc, char** argv)
{
  // The notifier's box is a widget: offscreen unless the test's environment says otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication is built before gtest parses argc/argv and must live while every test runs.
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
