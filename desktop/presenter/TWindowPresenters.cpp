#include "desktop/presenter/TWindowPresenters.h"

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
