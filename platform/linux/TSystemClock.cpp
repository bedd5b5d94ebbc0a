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
