// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TClock.h"

#include <ctime>

TDateTime TSystemClock::Now()
{
  const std::time_t Seconds = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
}

std::string TSystemClock::NowText() { return DateTimeToText(Now()); }

int64_t TSystemClock::ElapsedMilliseconds()
{
  // CLOCK_MONOTONIC ignores changes of the date and stands still during a suspend.
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<int64_t>(Now.tv_sec) * 1000 + Now.tv_nsec / 1000000;
}
