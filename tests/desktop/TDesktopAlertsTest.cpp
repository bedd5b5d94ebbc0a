// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "desktop/TDesktopAlerts.h"
#include "desktop/qt/TQtTrayShell.h"
#include "tests/doubles/TAlertingRun.h"

namespace {

// What shows the desktop's alerts, recording them in order.
class TRecordingAlertPort : public TAlertPort {
public:
  // Keeps each alert by value, in arrival order.
  void ShowAlert(const TDesktopAlert& Alert) override { Shown.push_back(Alert); }
  std::vector<TDesktopAlert> Shown;
};

struct TExpectedAlert {
  const char* Body;
  bool Critical;
};

// The first case starts at 40*3600-30 = 143970 s, 30 s short of 80 % of the 50 h plan. After 60
// connected seconds it has crossed that share, so the 80 % alert fires. The second case starts
// past 80 % (47 h 29) and crosses 95 % of 50 h, 47 h 30, and that alert is critical. A plan of 0
// is unlimited and raises nothing.
TEST(DesktopAlerts, ASessionCrossingAShareShowsItsAlertOnceAndAnUnlimitedPlanNone)
{
  struct TCase {
    int64_t Total;
    int32_t Plan;
    std::vector<TExpectedAlert> AtStart;
    std::vector<TExpectedAlert> InSession; // over 60 connected seconds, then 60 more
  } Cases[] = {
      {40 * 3600 - 30, 50, {}, {{"80 % du forfait utilisé : 40 h 00 sur 50 h", false}}},
      {47 * 3600 + 1800 - 30, 50, {{"80 % du forfait utilisé : 47 h 29 sur 50 h", false}},
       {{"95 % du forfait utilisé : 47 h 30 sur 50 h", true}}},
      {40 * 3600 - 30, 0, {}, {}},
  };
  for (const TCase& Case : Cases) {
    TRecordingAlertPort Port;
    TPlanAlertNotifier Notifier(Port);
    TAlertingRun Run(Notifier, Case.Total, Case.Plan);
    auto Check = [&](const std::vector<TExpectedAlert>& Expected) {
      ASSERT_EQ(Port.Shown.size(), Expected.size()) << Case.Total;
      for (size_t I = 0; I < Expected.size(); ++I) {
        EXPECT_EQ(Port.Shown[I].Summary, "Forfait Internet");
        EXPECT_EQ(Port.Shown[I].Body, Expected[I].Body);
        EXPECT_EQ(Port.Shown[I].Critical, Expected[I].Critical) << Expected[I].Body;
      }
    };
    Check(Case.AtStart);
    Port.Shown.clear();
    Run.TickConnected(60);
    Check(Case.InSession);
    Port.Shown.clear();
    // The second minute crosses no new share, so any alert here would be a repeat.
    Run.TickConnected(60);
    EXPECT_TRUE(Port.Shown.empty()) << "a share fires once a term";
  }
}

TEST(DesktopAlerts, NoBalloonWithoutAShownTrayIcon)
{
  TQtTrayShell Shell;
  // A freshly built shell has no icon embedded yet, so the balloon call must report failure.
  ASSERT_EQ(Shell.EmbeddedIcon(), nullptr);
  EXPECT_FALSE(TrayBalloon(Shell)(QStringLiteral("Forfait Internet"), QStringLiteral("80 %"), false));
}

} // namespace
