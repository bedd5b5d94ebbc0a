// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <gtest/gtest.h>

#include "desktop/presenter/TWindowPresenters.h"

#include "accounting/TCounterStore.h"
#include "desktop/presenter/TTexts.h"
#include "accounting/TCounterStore.h"
#include "tests/presenter/TPresenterRig.h"

namespace {

TEST(BannerPresenter, MarqueeDriftsAndWrapsAtTheScreenWidthAtScaleOneAndTwo)
{
  struct TCase {
    int32_t Scale;
    int32_t Screen;
    int32_t Left;
    int32_t After;
  } Cases[] = {
      {1, 1024, 0, 1},    {1, 1024, 788, 789}, {1, 1024, 789, 0}, {1, 1024, 900, 0},   {1, 1920, 1685, 0},
      {1, 1920, 1684, 1685}, {2, 2048, 0, 2},  {2, 2048, 1576, 1578}, {2, 2048, 1578, 0}, {2, 2048, 1577, 0},
      {2, 2048, 1800, 0},
  };
  for (const TCase& Case : Cases) {
    TPresenterRig Rig;
    Rig.Presenter.SetScale(Case.Scale);
    Rig.ScreenWidth = Case.Screen;
    Rig.Port.Place = {Case.Left, Rig.Presenter.TuckedTop()};
    Rig.Presenter.Timer2Timer();
    EXPECT_EQ(Rig.Port.Place.Left, Case.After) << Case.Scale << " " << Case.Screen << " " << Case.Left;
    EXPECT_EQ(Rig.Port.Place.Top, -48 * Case.Scale);
  }
}

TEST(BannerPresenter, OneSweepTakesTheScreenWidthLessTwoHundredThirtyFourTicks)
{
  TPresenterRig Rig;
  int Ticks = 0;
  do {
    Rig.Presenter.Timer2Timer();
    ++Ticks;
  } while (Rig.Port.Place.Left != 0);
  EXPECT_EQ(Ticks, 1024 - 234);
}

TEST(BannerPresenter, ActivityGaugeCyclesZeroToTenWhateverTheLink)
{
  TPresenterRig Rig;
  std::vector<int32_t> Progress;
  for (int I = 0; I < 12; ++I) {
    Rig.Presenter.Timer2Timer();
    Progress.push_back(Rig.Presenter.Display().Gauge1.Progress);
  }
  EXPECT_EQ(Progress, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

TEST(BannerPresenter, TuckAndRevealAreMinusAndPlusTheHandleTopScaled)
{
  struct TStep {
    const char* What;
    int32_t Scale;
    void (*Act)(TBannerPresenter&);
    int32_t Top;
  } Steps[] = {
      {"reveal", 1, [](TBannerPresenter& P) { P.origineClick(); }, 48},
      {"tuck", 1, [](TBannerPresenter& P) { P.CoolForm1MouseMove(); }, -48},
      {"tuck again", 1, [](TBannerPresenter& P) { P.CoolForm1MouseMove(); }, -48},
      {"press without Ctrl", 1, [](TBannerPresenter& P) { P.origineMouseDown(false); }, -48},
      {"reveal at 2", 2, [](TBannerPresenter& P) { P.origineClick(); }, 96},
      {"tuck at 2", 2, [](TBannerPresenter& P) { P.CoolForm1MouseMove(); }, -96},
  };
  TPresenterRig Rig;
  Rig.Port.Place = {300, 68};
  for (const TStep& Step : Steps) {
    Rig.Presenter.SetScale(Step.Scale);
    Step.Act(Rig.Presenter);
    EXPECT_EQ(Rig.Port.Place.Top, Step.Top) << Step.What;
    EXPECT_EQ(Rig.Port.Place.Left, 300) << Step.What;
  }
  EXPECT_TRUE(Rig.Port.Shown.empty());
  Rig.Presenter.origineMouseDown(true);
  EXPECT_EQ(Rig.Port.Shown, std::vector<TWindowId>{TWindowId::Form2});
}

TEST(BannerPresenter, FormCreateTucksTakesTheScreenWidthAndStartsTheTickAfterStoppingIt)
{
  TPresenterRig Rig;
  Rig.ScreenWidth = 1280;
  Rig.Presenter.FormCreate();
  EXPECT_EQ(Rig.Port.Place, (TPlace{0, -48}));
  EXPECT_EQ(Rig.Port.Width, 1280);
  EXPECT_EQ(Rig.Port.Tick, (std::vector<bool>{false, true}));
  EXPECT_FALSE(Rig.Presenter.FormClose());
  EXPECT_EQ(Rig.Presenter.Height(), 740);
}

TEST(BannerPresenter, AFirstReloadLeftForTheFirstShowRunsThenOnce)
{
  TPresenterRig Rig;
  Rig.Presenter.FormCreate(TFirstReload::AfterFirstShow);
  // Every step but the reload ran: the banner is tucked and the tick started; no counter file, no help yet.
  EXPECT_EQ(Rig.Port.Place, (TPlace{0, -48}));
  EXPECT_EQ(Rig.Port.Tick, (std::vector<bool>{false, true}));
  EXPECT_FALSE(std::filesystem::exists(CounterFileName));
  EXPECT_EQ(Rig.App.HelpShown, 0);

  Rig.Presenter.FirstShown();
  EXPECT_TRUE(std::filesystem::exists(CounterFileName));
  // The reset day is missing: the reload showed the help window.
  EXPECT_EQ(Rig.App.HelpShown, 1);
  Rig.Presenter.FirstShown();
  EXPECT_EQ(Rig.App.HelpShown, 1);
}

TEST(BannerPresenter, RegionIsTheFortyEightDesignRectanglesScaled)
{
  TPresenterRig Rig;
  const std::vector<TRect> One = Rig.Presenter.Region();
  ASSERT_EQ(One.size(), 48u);
  EXPECT_EQ(One[0], (TRect{176, 0, 245, 7}));
  EXPECT_EQ(One[18], (TRect{12, 44, 264, 48}));
  EXPECT_EQ(One[19], (TRect{22, 48, 69, 49}));
  EXPECT_EQ(One[47], (TRect{45, 85, 46, 86}));
  Rig.Presenter.SetScale(2);
  const std::vector<TRect> Two = Rig.Presenter.Region();
  ASSERT_EQ(Two.size(), 48u);
  for (size_t I = 0; I < One.size(); ++I)
    EXPECT_EQ(Two[I], (TRect{One[I].Left * 2, One[I].Top * 2, One[I].Right * 2, One[I].Bottom * 2})) << I;
  EXPECT_EQ(Rig.Presenter.Height(), 1480);
}

TEST(BannerPresenter, MasquerTogglesByItsMarkAndIsRefusedWithoutATrayHost)
{
  TPresenterRig Rig;
  bool Host = true;
  Rig.Presenter.SetTrayHostPresent([&Host] { return Host; });
  struct TStep {
    const char* What;
    bool Host;
    bool Visible;
    bool Checked;
    size_t Messages;
  } Steps[] = {
      {"hide", true, false, true, 0},
      {"show", true, true, false, 0},
      {"refused without a host", false, true, false, 1},
      {"hide again", true, false, true, 1},
  };
  for (const TStep& Step : Steps) {
    Host = Step.Host;
    Rig.Presenter.Run(TCommand::Rduite1);
    EXPECT_EQ(Rig.Port.Visible, Step.Visible) << Step.What;
    EXPECT_EQ(Rig.Presenter.Masked(), Step.Checked) << Step.What;
    EXPECT_EQ(Rig.Dialogs.Shown.size(), Step.Messages) << Step.What;
  }
  EXPECT_EQ(Rig.Dialogs.Shown[0].Text, NoTrayHostText);
  // The tray showed the banner again: the mark stays, so the next "Masquer" only removes it.
  Rig.Port.Visible = true;
  Rig.Presenter.Run(TCommand::Rduite1);
  EXPECT_TRUE(Rig.Port.Visible);
  EXPECT_FALSE(Rig.Presenter.Masked());
  // The tray host went away while the banner was hidden: it is shown again.
  Rig.Presenter.Run(TCommand::Rduite1);
  ASSERT_FALSE(Rig.Port.Visible);
  Rig.Presenter.TrayHostChanged(true);
  EXPECT_FALSE(Rig.Port.Visible);
  Rig.Presenter.TrayHostChanged(false);
  EXPECT_TRUE(Rig.Port.Visible);
}

TEST(BannerPresenter, TrayFrameCyclesWhileConnectedAndTheMarkerBlinksOnceThePlanIsUsedUp)
{
  TPresenterRig Rig;
  // Start as the program does: FormCreate prepares the state and writes the counter file (FormClick), which
  // the fold-in at the end of the session reads.  Prepared alone, the file never existed: the fold-in failed.
  Rig.Presenter.FormCreate();
  ASSERT_TRUE(CounterFileExists());
  EXPECT_EQ(Rig.Presenter.TrayFrame(), ApplicationIcon);
  // The new counter's plan of one hour has a pace, which the tooltip shows within its 63 characters.
  ASSERT_TRUE(Rig.Display.Pace.Shown);
  EXPECT_EQ(Rig.Presenter.TrayTooltip(), PaceTooltip(Rig.Display.Pace));
  EXPECT_LE(Rig.Presenter.TrayTooltip().size(), 63u);
  Rig.IpHelper.IfRows = {MakeIfRow(2, "wan0", {0, 1, 2, 3, 4, 5}, 1000, 2000)};
  Rig.Connected.Connected = true;
  Rig.State.PlanHours = 1;
  Rig.State.TotalH = 1;
  std::vector<int32_t> Frames;
  std::vector<bool> Marker;
  // The link test reads the grid the previous tick left: the first tick after the link came up still finds it down.
  for (int I = 0; I < 6; ++I) {
    Rig.Clock.Elapsed += 1000;
    Rig.Presenter.Timer1Timer();
    Frames.push_back(Rig.Presenter.TrayFrame());
    Marker.push_back(Rig.Presenter.Display().Shape2.Visible);
  }
  EXPECT_EQ(Frames, (std::vector<int32_t>{ApplicationIcon, 0, 1, 2, 0, 1}));
  EXPECT_EQ(Marker, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(Rig.Presenter.Display().Shape1.BrushColor, clRed);
  Rig.Connected.Connected = false;
  Rig.Presenter.Timer1Timer();
  Rig.Presenter.Timer1Timer();
  EXPECT_EQ(Rig.Presenter.TrayFrame(), ApplicationIcon);
  EXPECT_EQ(Rig.Presenter.Display().Shape1.BrushColor, clGreen);  // The session folded in once, without an error: five connected seconds plus the ten of the connection.
  EXPECT_EQ(Rig.Box.Texts, std::vector<std::string>{});
  EXPECT_EQ(ReadCounterFile().TotalSeconds, "15");
}

} // namespace
