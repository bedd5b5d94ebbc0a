// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtDesktopNotifier.h"
#include "tests/dbus/TDunstTest.h"
#include "tests/dbus/TestBus.h"

namespace {

// The third field marks NinetyFive as critical and Eighty as not.
const TDesktopAlert Eighty{"Forfait Internet", "80 % du forfait utilisé : 40 h 00 sur 50 h", false};
const TDesktopAlert NinetyFive{"Forfait Internet", "95 % du forfait utilisé : 47 h 30 sur 50 h", true};

// A private bus with no notification service. The balloon callback refuses until TrayThere is set,
// so the box is what is left.
TEST(TQtDesktopNotifierTest, WithoutANotificationServiceTheBalloonElseABoxThatDoesNotBlock)
{
  TTestBus Bus(QStringLiteral("no-notifications"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  int Balloons = 0;
  bool TrayThere = false;
  QString Shown;
  // Answering false tells the notifier the balloon could not be shown.
  TQtDesktopNotifier Notifier(*Bus.Connection, [&](const QString& Title, const QString& Text, bool Critical) {
    if (!TrayThere)
      return false;
    ++Balloons;
    Shown = Title + " | " + Text + (Critical ? " | critical" : "");
    return true;
  });

  Notifier.ShowAlert(Eighty);
  EXPECT_EQ(Notifier.LastWay(), TQtDesktopNotifier::TWay::Box);
  ASSERT_NE(Notifier.Box(), nullptr);
  // Visible right after ShowAlert returned, and not modal, so the call does not wait for the user.
  EXPECT_TRUE(Notifier.Box()->isVisible()) << "shown, and the call came back: it does not block";
  EXPECT_FALSE(Notifier.Box()->isModal());
  EXPECT_EQ(Notifier.Box()->windowTitle(), "Forfait Internet");
  EXPECT_EQ(Notifier.Box()->text(), QString::fromStdString(Eighty.Body));
  EXPECT_EQ(Notifier.Box()->icon(), QMessageBox::Information);
  // One box is reused, and its icon follows the alert's critical flag.
  QMessageBox* First = Notifier.Box();
  Notifier.ShowAlert(NinetyFive);
  EXPECT_EQ(Notifier.Box(), First) << "the next alert replaces the box's text";
  EXPECT_EQ(Notifier.Box()->text(), QString::fromStdString(NinetyFive.Body));
  EXPECT_EQ(Notifier.Box()->icon(), QMessageBox::Critical);
  // No notification went out, so there is no id.
  EXPECT_EQ(Notifier.LastId(), 0u);

  // With the tray present the balloon is preferred to the box, and the critical flag is passed
  // through.
  TrayThere = true;
  Notifier.ShowAlert(NinetyFive);
  EXPECT_EQ(Notifier.LastWay(), TQtDesktopNotifier::TWay::Balloon);
  EXPECT_EQ(Balloons, 1);
  EXPECT_EQ(Shown, "Forfait Internet | 95 % du forfait utilisé : 47 h 30 sur 50 h | critical");
}

TEST_F(TDunstTest, ARealDunstShowsTheAlertsEachReplacingThePrevious)
{
  TQtDesktopNotifier Notifier(*Bus.Connection, RecordingBalloon());
  Notifier.ShowAlert(Eighty);
  EXPECT_EQ(Notifier.LastWay(), TQtDesktopNotifier::TWay::Notification);
  // A real notification id is nonzero. The second alert reuses it, so dunst replaces in place.
  const uint32_t Id = Notifier.LastId();
  EXPECT_GT(Id, 0u);
  Notifier.ShowAlert(NinetyFive);
  EXPECT_EQ(Notifier.LastId(), Id) << "the second alert replaced the first";
  EXPECT_FALSE(BalloonAsked);
  EXPECT_EQ(Notifier.Box(), nullptr);

  // Closed, the notifications go to dunst's history, which dunstctl reads back
  // (dunst 1.9 does not list the urgency: a critical one never times out).
  const auto Field = &TDunst::Field;
  QJsonArray History = Dunst->History(1);
  ASSERT_EQ(History.size(), 1) << "one notification, replaced in place";
  EXPECT_EQ(Field(History.at(0), "summary"), "Forfait Internet");
  EXPECT_EQ(Field(History.at(0), "body"), QString::fromStdString(NinetyFive.Body));
  EXPECT_EQ(Field(History.at(0), "appname"), "Tavrelo");
  EXPECT_EQ(Field(History.at(0), "id").toUInt(), Id);
  // Critical alerts never time out.
  EXPECT_EQ(Field(History.at(0), "timeout"), "0") << "critical: it stays until closed";

  // A normal one times out (dunst's default for the normal urgency).
  Notifier.ShowAlert(Eighty);
  // Both alerts shown since the first check are listed, newest first.
  History = Dunst->History(2);
  ASSERT_EQ(History.size(), 2);
  EXPECT_EQ(Field(History.at(0), "body"), QString::fromStdString(Eighty.Body)) << "the newest first";
  EXPECT_NE(Field(History.at(0), "timeout"), "0");
}

} // namespace
