// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/win32/TWin32Clock.h"
#include "platform/win32/Win32Text.h"

namespace {

// Only the date and time fields are filled; the brace initialisation leaves the day of week and
// milliseconds at zero.
SYSTEMTIME ToSystemTime(const TDateTime& Value)
{
  SYSTEMTIME Time{};
  Time.wYear = static_cast<WORD>(Value.Year);
  Time.wMonth = static_cast<WORD>(Value.Month);
  Time.wDay = static_cast<WORD>(Value.Day);
  Time.wHour = static_cast<WORD>(Value.Hour);
  Time.wMinute = static_cast<WORD>(Value.Minute);
  Time.wSecond = static_cast<WORD>(Value.Second);
  return Time;
}

} // namespace

std::string FormatLocalDateTime(unsigned long Locale, const TDateTime& Value)
{
  const SYSTEMTIME Time = ToSystemTime(Value);
  char Date[128] = {};
  char Clock[128] = {};
  // The narrow calls write in the ANSI code page. If either call fails (returns 0), the text comes
  // from DateTimeToText instead of the locale's format.
  if (GetDateFormatA(Locale, DATE_SHORTDATE, &Time, nullptr, Date, sizeof Date) == 0 ||
      GetTimeFormatA(Locale, 0, &Time, nullptr, Clock, sizeof Clock) == 0)
    return DateTimeToText(Value);
  // The two parts are joined by one blank, then converted from the ANSI code page to UTF-8.
  return AnsiToUtf8(std::string(Date) + " " + Clock);
}

// This is a starts-with test on a sample date. A locale giving "05/03/2003 ..." passes. One giving
// "3/5/2003" or "05.03.2003" fails, because both the order and the "/" must match.
bool IsDayFirstLocale(unsigned long Locale)
{
  // The 5th of March tells the day from the month.
  return FormatLocalDateTime(Locale, {2003, 3, 5, 21, 7, 45}).rfind("05/03/", 0) == 0;
}

unsigned long PickDateLocale()
{
  // The locale is tested again on every call, so a change to the user's setting is seen by the
  // next NowText.
  return IsDayFirstLocale(LOCALE_USER_DEFAULT) ? LOCALE_USER_DEFAULT : FrenchLocale;
}

TDateTime TSystemClock::Now()
{
  SYSTEMTIME Time;
  GetLocalTime(&Time);
  // Milliseconds and the day of week from GetLocalTime are dropped.
  return {Time.wYear, Time.wMonth, Time.wDay, Time.wHour, Time.wMinute, Time.wSecond};
}

std::string TSystemClock::NowText() { return FormatLocalDateTime(PickDateLocale(), Now()); }

int64_t TSystemClock::ElapsedMilliseconds()
{
  // The unbiased interrupt time leaves out the time the machine spent asleep or hibernating.
  ULONGLONG Units = 0;
  QueryUnbiasedInterruptTime(&Units);
  // The count is in 100-nanosecond units, so 25,000,000 units become 2500 ms.
  return static_cast<int64_t>(Units / 10000);
}
