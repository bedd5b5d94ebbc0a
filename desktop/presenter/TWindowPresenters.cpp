// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TWindowPresenters.h"

#include "accounting/THistory.h"
#include "desktop/presenter/TTexts.h"
#include "platform/Cp1252.h"

const std::vector<TStartupStep>& StartupOrder()
{
  // The list is built once and shared, so the reference returned stays valid for the program's
  // whole run.
  static const std::vector<TStartupStep> Steps = {TStartupStep::VerAboutBox, TStartupStep::VerAboutBoxShown,
                                                  TStartupStep::Form2,       TStartupStep::Form4,
                                                  TStartupStep::Title,       TStartupStep::Form1,
                                                  TStartupStep::Form3};
  return Steps;
}

const char* StartupStepName(TStartupStep Step)
{
  switch (Step) {
  case TStartupStep::VerAboutBox:
    return "VerAboutBox";
  case TStartupStep::VerAboutBoxShown:
    return "VerAboutBox shown";
  case TStartupStep::Form2:
    return "Form2";
  case TStartupStep::Form4:
    return "Form4";
  case TStartupStep::Title:
    return "Title";
  case TStartupStep::Form1:
    return "Form1";
  case TStartupStep::Form3:
    return "Form3";
  }
  // This is reached only for a value outside the enumeration.
  return "";
}

TWindowBuild WindowBuild(TWindowId Window)
{
  switch (Window) {
  case TWindowId::VerAboutBox:
    return TWindowBuild::AtStartup;
  case TWindowId::Form2:
  case TWindowId::Form3:
  case TWindowId::Form4:
  case TWindowId::Form5:
    return TWindowBuild::OnFirstShow;
  }
  return TWindowBuild::AtStartup;
}

std::optional<TWindowId> StartupStepWindow(TStartupStep Step)
{
  switch (Step) {
  case TStartupStep::VerAboutBox:
    return TWindowId::VerAboutBox;
  case TStartupStep::Form2:
    return TWindowId::Form2;
  case TStartupStep::Form3:
    return TWindowId::Form3;
  case TStartupStep::Form4:
    return TWindowId::Form4;
  // These steps build no window of their own, so they answer no window.
  case TStartupStep::VerAboutBoxShown:
  case TStartupStep::Title:
  case TStartupStep::Form1:
    break;
  }
  return std::nullopt;
}

int32_t GaugePercent(const TGaugeState& State)
{
  // Both bounds are widened to 64 bits before subtracting, so extreme 32-bit bounds cannot
  // overflow.
  const int64_t Span = int64_t(State.MaxValue) - State.MinValue;
  if (Span <= 0)
    return 0;
  // For example, Min 0, Max 200 and Progress 84 give 8400 / 200 = 42. Division truncates, and
  // progress below Min gives a negative value.
  return static_cast<int32_t>((int64_t(State.Progress) - State.MinValue) * 100 / Span);
}

std::string GaugeText(const TGaugeState& State)
{
  return std::to_string(GaugePercent(State)) + "%";
}

int32_t GaugeBarLength(const TGaugeState& State, int32_t Pixels)
{
  const int64_t Span = int64_t(State.MaxValue) - State.MinValue;
  if (Span <= 0)
    return 0;
  // The multiply comes before the divide to keep precision: 155 pixels at progress 84 of 0..200
  // gives 13020 / 200 = 65.
  return static_cast<int32_t>(int64_t(Pixels) * (int64_t(State.Progress) - State.MinValue) / Span);
}

std::string FrenchDate(const std::string& IsoDate, bool Short)
{
  // Any text that is not exactly ten characters, the empty text included, is returned unchanged.
  // Otherwise day, month and year are taken by position.
  if (IsoDate.size() != 10)
    return IsoDate;
  const std::string DayMonth = IsoDate.substr(8, 2) + "/" + IsoDate.substr(5, 2);
  return Short ? DayMonth : DayMonth + "/" + IsoDate.substr(0, 4);
}

std::string GaugePaceText(const TPaceDisplay& Pace)
{
  if (!Pace.Shown)
    return {};
  // Zero or fewer seconds left per day means the plan is used up, so only the reset day is shown.
  if (Pace.SecondsPerDayLeft <= 0)
    return "Forfait épuisé\nR.A.Z. le " + FrenchDate(Pace.TermEnd);
  // An empty RunsOut means the plan lasts the term.
  const std::string Outcome = Pace.RunsOut.empty() ? "le forfait tient" : "épuisé le " + FrenchDate(Pace.RunsOut);
  return "À ce rythme :\n" + Outcome + "\n" + HoursMinutesText(Pace.SecondsPerDayLeft) + " par jour\njusqu'au " +
         FrenchDate(Pace.TermEnd);
}

std::string PaceTooltip(const TPaceDisplay& Pace)
{
  if (!Pace.Shown)
    return TrayHint;
  // The tooltip uses the short day/month form to save characters.
  const std::string Reset = FrenchDate(Pace.TermEnd, true);
  const std::string Title = std::string(ApplicationTitle) + " - ";
  std::string Tip;
  if (Pace.SecondsPerDayLeft <= 0)
    Tip = Title + "forfait épuisé, R.A.Z. le " + Reset;
  else
    Tip = Title + (Pace.RunsOut.empty() ? "le forfait tient" : "épuisé le " + FrenchDate(Pace.RunsOut, true)) +
          " ; " + HoursMinutesText(Pace.SecondsPerDayLeft) + "/jour jusqu'au " + Reset;
  // The tooltip holds 63 characters of the ANSI code page: a plan of thousands of hours drops the reset day.
  if (Utf8ToCp1252(Tip).size() > 63)
    Tip = Tip.substr(0, Tip.rfind(" jusqu'au "));
  return Tip;
}
