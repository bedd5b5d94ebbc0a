// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <gtest/gtest.h>

#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "platform/Cp1252.h"
#include "accounting/TCounterStore.h"
#include "tests/presenter/TPresenterRig.h"
#include <fstream>

namespace {

// The table runs Timer1Timer after one FormShow. ShowTicks counts each tick since the last show,
// and only the second tick answers true. Ticks past the second keep counting without closing. A
// FormShow sets the count back to 0, so the close comes again on the second tick after it.
TEST(SplashPresenter, ClosesOnTheSecondTickAfterEachShowAndCountsOn)
{
  TSplashPresenter Splash;
  Splash.FormShow();
  struct TStep {
    bool Show;
    bool Closes;
    int32_t Ticks;
  } Steps[] = {
      {false, false, 1}, {false, true, 2}, {false, false, 3}, {false, false, 4},
      {true, false, 0},  {false, false, 1}, {false, true, 2},
  };
  for (size_t I = 0; I < std::size(Steps); ++I) {
    if (Steps[I].Show)
      Splash.FormShow();
    else
      EXPECT_EQ(Splash.Timer1Timer(), Steps[I].Closes) << I;
    EXPECT_EQ(Splash.ShowTicks(), Steps[I].Ticks) << I;
  }
  EXPECT_EQ(SplashInterval, 2000);
}

// Alpha starts at 10 and each Timer1Timer adds one while answering true, until it reaches 200.
// That is 200 - 10 = 190 true ticks, which FadeInterval turns into 4750 in all. Further ticks
// answer false and leave 200. FormShow goes back to 10.
TEST(FadePresenter, FadesFromTenToTwoHundredOneStepATickAndStartsAgainAtEachShow)
{
  TFadePresenter Fade;
  EXPECT_EQ(Fade.AlphaBlendValue(), 10);
  int Steps = 0;
  while (Fade.Timer1Timer())
    ++Steps;
  EXPECT_EQ(Steps, 190);
  EXPECT_EQ(Steps * FadeInterval, 4750);
  EXPECT_EQ(Fade.AlphaBlendValue(), 200);
  EXPECT_TRUE(Fade.Done());
  EXPECT_FALSE(Fade.Timer1Timer());
  EXPECT_EQ(Fade.AlphaBlendValue(), 200);
  Fade.FormShow();
  EXPECT_EQ(Fade.AlphaBlendValue(), 10);
  EXPECT_FALSE(Fade.Done());
  EXPECT_TRUE(Fade.Timer1Timer());
  EXPECT_EQ(Fade.AlphaBlendValue(), 11);
}

// The third figure is the position over the range of the first two. The percent and the bar are
// truncated: 42 of 100 over 444 pixels gives 186.48, so 186; 1000 of 3000 gives 33% and 148; 5 of
// 10 over 63 gives 31. An empty 0..0 range answers 0 and no bar. The int32 maximum case still
// answers 100% and the full 444 pixels.
TEST(GaugeFigures, PercentTextAndBarLength)
{
  struct TCase {
    TGaugeState State;
    int32_t Pixels;
    int32_t Percent;
    const char* Text;
    int32_t Bar;
  } Cases[] = {
      {{0, 100, 0, clYellow, clBlue}, 444, 0, "0%", 0},
      {{0, 100, 42, clYellow, clBlue}, 444, 42, "42%", 186},
      {{0, 100, 100, clYellow, clBlue}, 444, 100, "100%", 444},
      {{0, 10, 5, clNone, clGreen}, 63, 50, "50%", 31},
      {{0, 0, 0, clNone, clGreen}, 63, 0, "0%", 0},
      {{0, 2147483647, 2147483647, clYellow, clBlue}, 444, 100, "100%", 444},
      {{0, 3000, 1000, clYellow, clBlue}, 444, 33, "33%", 148},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(GaugePercent(Case.State), Case.Percent) << Case.Text;
    EXPECT_EQ(GaugeText(Case.State), Case.Text);
    EXPECT_EQ(GaugeBarLength(Case.State, Case.Pixels), Case.Bar) << Case.Text;
  }
}

TEST(Texts, HelpTextHasTwentySevenLinesAndAboutBoxTextsKeepTheirPrefixes)
{
  const std::string Help = HelpText();
  EXPECT_EQ(std::count(Help.begin(), Help.end(), '\n'), 26);
  EXPECT_EQ(Help.find('\r'), std::string::npos);
  EXPECT_EQ(Help.substr(0, 9), "Bonjour,\n");
  EXPECT_NE(Help.find("\n\t- decompte_internet.log\n\t- jour_raz.txt\n"), std::string::npos);
  const TAboutBoxTexts None = AboutBoxTexts("/nonexistent/tavrelo");
  EXPECT_EQ(None.lblProductName, "");
  EXPECT_EQ(None.lblVersion, "Version ");
  EXPECT_EQ(None.lblCopyright, "Copyright ");
}

} // namespace

namespace {

// The splash is built and then shown before the hidden windows, the title, the banner window and
// the gauge.
TEST(StartupOrder, SplashFirstThenTheHiddenWindowsTheTitleTheBannerAndTheGauge)
{
  std::vector<std::string> Names;
  for (const TStartupStep Step : StartupOrder())
    Names.push_back(StartupStepName(Step));
  EXPECT_EQ(Names, (std::vector<std::string>{"VerAboutBox", "VerAboutBox shown", "Form2", "Form4", "Title", "Form1",
                                             "Form3"}));
}

} // namespace

namespace {

TEST(WindowBuild, OnlyTheSplashIsBuiltAtItsStepTheHiddenWindowsOnFirstShow)
{
  EXPECT_EQ(WindowBuild(TWindowId::VerAboutBox), TWindowBuild::AtStartup);
  for (const TWindowId Window : {TWindowId::Form2, TWindowId::Form3, TWindowId::Form4, TWindowId::Form5})
    EXPECT_EQ(WindowBuild(Window), TWindowBuild::OnFirstShow);
  // Each window's step names it; the steps that build no window name none.
  std::vector<TWindowId> Built;
  for (const TStartupStep Step : StartupOrder())
    if (const std::optional<TWindowId> Window = StartupStepWindow(Step))
      Built.push_back(*Window);
  // The splash's shown step, the title and Form1 name no window, and Form5 has no step at all, so
  // four windows come out in startup order.
  EXPECT_EQ(Built, (std::vector<TWindowId>{TWindowId::VerAboutBox, TWindowId::Form2, TWindowId::Form4,
                                           TWindowId::Form3}));
}

// The second field is the flag that turns pacing on, the third the reset date read after
// "jusqu'au", the fourth the exhaustion date. When the exhaustion date is empty the text says the
// plan holds. The last field is seconds a day, truncated to minutes: 4320 gives 1 h 12, 35999
// gives 9 h 59. Zero seconds with a date means the plan is spent and only the reset shows. An
// unpaced display answers TrayHint and no gauge text.
TEST(PaceTexts, TooltipAndGaugeSayWhenThePlanRunsOutAndWhatADayIsLeft)
{
  struct TCase {
    TPaceDisplay Pace;
    const char* Tooltip;
    const char* Gauge;
  } Cases[] = {
      {{false, "", "", "", 0}, TrayHint, ""},
      {{true, "", "2027-01-05", "2026-12-24", 4320}, "Tavrelo - épuisé le 24/12 ; 1 h 12/jour jusqu'au 05/01",
       "À ce rythme :\népuisé le 24/12/2026\n1 h 12 par jour\njusqu'au 05/01/2027"},
      {{true, "", "2027-01-05", "", 35999}, "Tavrelo - le forfait tient ; 9 h 59/jour jusqu'au 05/01",
       "À ce rythme :\nle forfait tient\n9 h 59 par jour\njusqu'au 05/01/2027"},
      {{true, "", "2027-03-01", "2026-12-13", 0}, "Tavrelo - forfait épuisé, R.A.Z. le 01/03",
       "Forfait épuisé\nR.A.Z. le 01/03/2027"},
      // The largest plan, all of it left for one day: the tooltip keeps within its 63 characters.
      {{true, "", "2027-01-05", "", int64_t(2147483647) * 3600}, "Tavrelo - le forfait tient ; 2147483647 h 00/jour",
       "À ce rythme :\nle forfait tient\n2147483647 h 00 par jour\njusqu'au 05/01/2027"},
  };
  for (const TCase& Case : Cases) {
    const std::string Tip = PaceTooltip(Case.Pace);
    EXPECT_EQ(Tip, Case.Tooltip);
    // The limit is counted in CP1252 bytes, where 'é' is one byte rather than the two it takes in
    // UTF-8.
    EXPECT_LE(Utf8ToCp1252(Tip).size(), 63u) << Tip;
    EXPECT_EQ(GaugePaceText(Case.Pace), Case.Gauge);
  }
}

// The counter file dates from 05/12 and holds 20 h (72000 s) with a plan of 50 or 0. Plan 0 is
// unlimited, so the tray falls back to TrayHint. With plan 50 on 13/12 the tooltip predicts
// exhaustion. In both cases it matches the pace the display got.
TEST(PaceTexts, TheTrayTooltipFollowsThePlanAndAnUnlimitedPlanShowsNone)
{
  struct TCase {
    const char* Plan;
    bool Paced;
  } Cases[] = {{"50", true}, {"0", false}};
  for (const TCase& Case : Cases) {
    TPresenterRig Rig;
    Rig.Clock.Time = {2026, 12, 13, 10, 0, 0};
    // The file is written before FormCreate so the pace comes from these figures.
    std::ofstream(CounterFileName, std::ios::binary)
        << "05/12/2026 10:00:00\r\n" << 20 * 3600 << "\r\n" << Case.Plan << "\r\n";
    Rig.Presenter.FormCreate();
    const std::string Tip = Rig.Presenter.TrayTooltip();
    EXPECT_EQ(Tip != TrayHint, Case.Paced) << Tip;
    EXPECT_EQ(Tip, PaceTooltip(Rig.Display.Pace));
    if (Case.Paced) {
      EXPECT_NE(Tip.find("épuisé le "), std::string::npos) << Tip;
    }
  }
}

} // namespace
