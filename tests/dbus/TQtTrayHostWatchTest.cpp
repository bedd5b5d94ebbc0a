// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtTrayHostWatch.h"
#include "tests/dbus/TSniWatcher.h"
#include "tests/dbus/TestBus.h"

namespace {

// The watcher is already serving when Watch is built, and Known and Present are checked without
// waiting, so the initial state must be read during construction.
TEST(TQtTrayHostWatchTest, AHostAtStartIsFollowedAsItsWatcherStopsAndComesBack)
{
  TTestBus Bus(QStringLiteral("tray-host"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  auto Watcher = std::make_unique<TSniWatcher>(Bus);
  ASSERT_TRUE(Watcher->Serving);
  TQtTrayHostWatch Watch(*Bus.Connection);
  EXPECT_TRUE(Watch.Known());
  EXPECT_TRUE(Watch.Present());
  // The spy is attached after construction, so only the two later transitions are counted: false,
  // then true.
  QSignalSpy Changed(&Watch, &TQtTrayHostWatch::PresentChanged);

  Watcher->Stop();
  ASSERT_TRUE(WaitFor([&] { return !Watch.Present(); })) << "the panel went away";
  // Once the watcher stops, WatcherRuns turns false along with Present.
  EXPECT_FALSE(Watch.WatcherRuns());
  Watcher = std::make_unique<TSniWatcher>(Bus);
  ASSERT_TRUE(WaitFor([&] { return Watch.Present() && Watch.Known(); })) << "the panel came back";
  // The restarted watcher has a new unique name, and Owner must follow it.
  EXPECT_EQ(Watch.Owner(), Bus.Connection->interface()->serviceOwner(SniWatcherName).value());
  ASSERT_EQ(Changed.count(), 2);
  EXPECT_FALSE(Changed.at(0).at(0).toBool());
  EXPECT_TRUE(Changed.at(1).at(0).toBool());
}

TEST(TQtTrayHostWatchTest, AWatcherThatComesAfterTheStartCounts)
{
  TTestBus Bus(QStringLiteral("tray-late"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TQtTrayHostWatch Watch(*Bus.Connection);
  EXPECT_FALSE(Watch.WatcherRuns());
  EXPECT_FALSE(Watch.Present());
  QSignalSpy Changed(&Watch, &TQtTrayHostWatch::PresentChanged);
  TSniWatcher Watcher(Bus);
  ASSERT_TRUE(Watcher.Serving);
  ASSERT_TRUE(WaitFor([&] { return Watch.Present(); })) << "a panel that starts later shows the icon";
  EXPECT_TRUE(Watch.Known());
  // The late watcher produces exactly one change, to true.
  ASSERT_EQ(Changed.count(), 1);
  EXPECT_TRUE(Changed.at(0).at(0).toBool());
}

TEST(TQtTrayHostWatchTest, AWatcherCountsOnceAHostRegistersWithIt)
{
  TTestBus Bus(QStringLiteral("tray-hostless"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  // With --no-host the watcher holds its name but has no host, so WatcherRuns and Present differ.
  TSniWatcher Watcher(Bus, {QStringLiteral("--no-host")});
  ASSERT_TRUE(Watcher.Serving);
  TQtTrayHostWatch Watch(*Bus.Connection);
  EXPECT_TRUE(Watch.WatcherRuns());
  EXPECT_FALSE(Watch.Present()) << "a watcher with no host shows no icon";

  // The panel's host registers, as a host does.
  QDBusConnection Host = QDBusConnection::connectToBus(Bus.Address, QStringLiteral("tray-hostless-host"));
  QDBusMessage Register = QDBusMessage::createMethodCall(SniWatcherName, QStringLiteral("/StatusNotifierWatcher"),
                                                         SniWatcherName, QStringLiteral("RegisterStatusNotifierHost"));
  Register << QStringLiteral("org.kde.StatusNotifierHost-1");
  EXPECT_EQ(CallAndWait(Host, Register).type(), QDBusMessage::ReplyMessage);
  // Present turns true only after the watcher reports the host's registration.
  EXPECT_TRUE(WaitFor([&] { return Watch.Present(); })) << "the host's signal is followed";
  // The extra connection is closed by its name, so it does not outlive the test's bus.
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-hostless-host"));
}

} // namespace
