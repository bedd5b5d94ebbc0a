// SPDX-License-Identifier: GPL-3.0-or-later
// Tests against a real dunst on a private session bus.
#pragma once
#include <gtest/gtest.h>
#include <memory>

#include "desktop/dbus/TQtDesktopNotifier.h"
#include "tests/dbus/TestBus.h"

// A private bus with dunst serving its notifications, on an Xvfb of its own; the test skips without Xvfb.
class TDunstTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Bus.Connection->isConnected());
    Dunst = std::make_unique<TDunst>(Bus);
    if (!Dunst->XvfbStarted)
      GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(Dunst->Serving) << "dunst took the notification service";
  }
  void TearDown() override { Dunst.reset(); }

  // Answer a tray balloon that only records that it was asked for.
  TQtDesktopNotifier::TShowBalloon RecordingBalloon()
  {
    return [this](const QString&, const QString&, bool) {
      BalloonAsked = true;
      return true;
    };
  }

  TTestBus Bus{QStringLiteral("dunst")};
  std::unique_ptr<TDunst> Dunst;
  bool BalloonAsked = false;
};
