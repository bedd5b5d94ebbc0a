// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the secondary windows: the splash's timing, the help window's fade, the gauge's figures.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accounting/TDisplay.h"
#include "desktop/presenter/TBannerPresenter.h"

// Interval of the about box's timer, never stopped, and the tick on which a shown box closes.
inline constexpr int32_t SplashInterval = 2000;
inline constexpr int32_t SplashCloseTick = 2;
// Interval of the help window's fade timer.
inline constexpr int32_t FadeInterval = 25;
// Opacity of the help window when it appears, and where its fade stops, of 255.
inline constexpr int32_t HelpStartOpacity = 10;
inline constexpr int32_t HelpFullOpacity = 200;

// One step of start-up, in the order the window set runs them.
enum class TStartupStep {
  VerAboutBox,      // construct the about box, its timer started
  VerAboutBoxShown, // show it as the splash and paint it at once: no loop runs until start-up ends
  Form2,            // construct the connection-state window, hidden (its grid's header row written)
  Form4,            // construct the help window, hidden
  Title,            // set the application title
  Form1,            // construct the banner, the main window (FormCreate runs inside), and show it
  Form3,            // construct the enlarged gauge, hidden
};
// Answer the start-up steps in their order: Form2 and Form4 come before Form1, whose creation fills Form2's
// grid and whose first reload may show Form4.
const std::vector<TStartupStep>& StartupOrder();
// Answer the step's name as the window set reports it ("VerAboutBox shown" for the splash's show).
const char* StartupStepName(TStartupStep Step);

// When a window is built: during start-up at its step, or the first time it is shown.
enum class TWindowBuild { AtStartup, OnFirstShow };
// Answer when Window is built. The about box is the splash, shown at start: it is built at its step. The
// windows that start hidden are built, and load what they show, when first shown; their start-up step keeps
// only what the others rely on (the grid's header row, written in the shared grid for the banner's rebuild).
TWindowBuild WindowBuild(TWindowId Window);
// Answer the window a start-up step builds, if it builds one.
std::optional<TWindowId> StartupStepWindow(TStartupStep Step);

// The about box's splash timing: ShowTicks counts the timer's ticks since the box was last shown.
class TSplashPresenter {
public:
  // The box went from hidden to shown: the count starts again.
  void FormShow() { FShowTicks = 0; }
  // One tick of the timer: answer true on the tick that closes the box (the second since it was shown).
  bool Timer1Timer()
  {
    if (FShowTicks < INT32_MAX)
      ++FShowTicks;
    return FShowTicks == SplashCloseTick;
  }
  // Answer the ticks since the box was last shown.
  int32_t ShowTicks() const { return FShowTicks; }

private:
  int32_t FShowTicks = 0;
};

// The help window's fade: from HelpStartOpacity at each show, one step a tick, up to HelpFullOpacity.
class TFadePresenter {
public:
  // The window went from hidden to shown: the fade starts again.
  void FormShow() { FAlphaBlendValue = HelpStartOpacity; }
  // One tick of the fade timer: raise the opacity one step; answer whether it changed.
  bool Timer1Timer()
  {
    if (FAlphaBlendValue >= HelpFullOpacity)
      return false;
    ++FAlphaBlendValue;
    return true;
  }
  // Answer whether the fade has reached its end, so that a renderer may let its timer sleep.
  bool Done() const { return FAlphaBlendValue >= HelpFullOpacity; }
  // Answer the opacity, of 255.
  int32_t AlphaBlendValue() const { return FAlphaBlendValue; }

private:
  int32_t FAlphaBlendValue = HelpStartOpacity;
};

// Answer (Progress - MinValue) * 100 / (MaxValue - MinValue), 0 when the bounds are equal or crossed.
int32_t GaugePercent(const TGaugeState& State);
// Answer the gauge's text as drawn, e.g. "42%".
std::string GaugeText(const TGaugeState& State);
// Answer the bar's length in whole pixels within Pixels, in proportion to Progress within the bounds.
int32_t GaugeBarLength(const TGaugeState& State, int32_t Pixels);

// Size of the enlarged gauge, and height of the strip under it that shows the pace when there is one.
inline constexpr int32_t Form3Width = 155;
inline constexpr int32_t Form3GaugeHeight = 446;
inline constexpr int32_t Form3PaceHeight = 66;
// Answer the pace as the gauge window shows it, on lines short enough for its width, or an empty text
// when there is no pace (an unlimited plan).
std::string GaugePaceText(const TPaceDisplay& Pace);
// Answer the pace as the tray's tooltip shows it, within the tooltip's 63 characters, or TrayHint when
// there is no pace.
std::string PaceTooltip(const TPaceDisplay& Pace);
// Write the ISO date "2026-12-24" as "24/12/2026", or as "24/12" without its year when Short.
std::string FrenchDate(const std::string& IsoDate, bool Short = false);
