// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "desktop/TDesktopAlerts.h"
#include "tests/dbus/TDunstTest.h"
#include "tests/doubles/TAlertingRun.h"

namespace {

TEST_F(TDunstTest, CrossingEightyPercentInASessionShowsOneNotification)
{
  // As the program wires it: the accounting's alerts, the desktop's notifier, the service on the session bus.
  TQtDesktopNotifier DesktopNotifier(*Bus.Connection, RecordingBalloon());
  TPlanAlertNotifier Notifier(DesktopNotifier);
  // 40 * 3600 - 30 = 143970 s is 30 s short of 80 % of 50 h (144000 s), so one 60 s tick crosses
  // it and the start crosses nothing.
  TAlertingRun Run(Notifier, 40 * 3600 - 30, 50);
  EXPECT_EQ(DesktopNotifier.LastWay(), TQtDesktopNotifier::TWay::None) << "nothing crossed at start";
  Run.TickConnected(60);
  // A running notification service is preferred, so the tray balloon is never asked for.
  EXPECT_EQ(DesktopNotifier.LastWay(), TQtDesktopNotifier::TWay::Notification);
  EXPECT_FALSE(BalloonAsked);

  const QJsonArray History = Dunst->History(1);
  // A single crossing gives a single notification in dunst's history.
  ASSERT_EQ(History.size(), 1) << "one notification";
  EXPECT_EQ(TDunst::Field(History.at(0), "appname"), "Tavrelo");
  EXPECT_EQ(TDunst::Field(History.at(0), "summary"), "Forfait Internet");
  EXPECT_EQ(TDunst::Field(History.at(0), "body"), QString::fromUtf8("80 % du forfait utilisé : 40 h 00 sur 50 h"));
  // Below 95 % the alert goes out with normal urgency, which dunst times out.
  EXPECT_NE(TDunst::Field(History.at(0), "timeout"), "0") << "normal urgency below 95 %";
}

} // namespace
