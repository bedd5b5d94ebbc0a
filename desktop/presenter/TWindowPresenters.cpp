#include "desktop/presenter/TWindowPresenters.h"

const std::vector<TStartupStep>& StartupOrder()
{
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
  case TStartupStep::VerAboutBoxShown:
  case TStartupStep::Title:
  case TStartupStep::Form1:
    break;
  }
  return std::nullopt;
}

int32_t GaugePercent(const TGaugeState& State)
{
  const int64_t Span = int64_t(State.MaxValue) - State.MinValue;
  if (Span <= 0)
    return 0;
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
  return static_cast<int32_t>(int64_t(Pixels) * (int64_t(State.Progress) - State.MinValue) / Span);
}
