// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtTrayHostWatch.h"
#include "tests/dbus/TestBus.h"

namespace {

const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// Start our StatusNotifierWatcher (with a host) on Bus; answer it once it holds its name.
std::unique_ptr<QProcess> StartWatcher(TTestBus& Bus)
{
  auto Watcher = std::make_unique<QProcess>();
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus.Address);
  Watcher->setProcessEnvironment(Environment);
  Watcher->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVRELO_SOURCE_DIR "/tests/dbus/sni_watcher.py")});
  WaitFor([&] { return Bus.HasOwner(WatcherName); });
  return Watcher;
}

void Stop(QProcess& Process)
{
  Process.terminate();
  Process.waitForFinished(5000);
}

TEST(TQtTrayHostWatchTest, AHostAtStartIsFollowedAsItsWatcherStopsAndComesBack)
{
  TTestBus Bus(QStringLiteral("tray-host"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  auto Watcher = StartWatcher(Bus);
  ASSERT_TRUE(Bus.HasOwner(WatcherName));
  TQtTrayHostWatch Watch(*Bus.Connection);
  EXPECT_TRUE(Watch.DBusTray());
  EXPECT_TRUE(Watch.Present());
  QSignalSpy Changed(&Watch, &TQtTrayHostWatch::PresentChanged);

  Stop(*Watcher);
  ASSERT_TRUE(WaitFor([&] { return !Watch.Present(); })) << "the panel went away";
  Watcher = StartWatcher(Bus);
  ASSERT_TRUE(WaitFor([&] { return Watch.Present(); })) << "the panel came back; Qt registers its item again";
  ASSERT_EQ(Changed.count(), 2);
  EXPECT_FALSE(Changed.at(0).at(0).toBool());
  EXPECT_TRUE(Changed.at(1).at(0).toBool());
  Stop(*Watcher);
}

TEST(TQtTrayHostWatchTest, AWatcherThatComesAfterTheStartDoesNotCount)
{
  TTestBus Bus(QStringLiteral("tray-late"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TQtTrayHostWatch Watch(*Bus.Connection);
  EXPECT_FALSE(Watch.DBusTray());
  auto Watcher = StartWatcher(Bus);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Watch.Present()) << "Qt embedded its icon already: this watcher never gets it";
  Stop(*Watcher);
}

} // namespace
