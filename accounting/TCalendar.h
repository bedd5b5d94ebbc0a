// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Proleptic Gregorian calendar arithmetic on days counted from 1970-01-01.

// Answer the day number of Year-Month-Day.
inline int64_t DaysFromCivil(int64_t Year, int Month, int Day)
{
  Year -= Month <= 2;
  const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
  const int64_t YearOfEra = Year - Era * 400;
  const int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

// A calendar date.
struct TCivilDate {
  int Year = 1970;
  int Month = 1;
  int Day = 1;
  bool operator==(const TCivilDate&) const = default;
};

// Answer the date of day number Days.
inline TCivilDate CivilFromDays(int64_t Days)
{
  Days += 719468;
  const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const int64_t DayOfEra = Days - Era * 146097;
  const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MonthPart = (5 * DayOfYear + 2) / 153;
  const int Day = int(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
  const int Month = int(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
  return {int(YearOfEra + Era * 400 + (Month <= 2)), Month, Day};
}

// Answer the number of days of Month in Year.
inline int DaysInMonth(int Year, int Month)
{
  const int NextYear = Month == 12 ? Year + 1 : Year;
  const int NextMonth = Month == 12 ? 1 : Month + 1;
  return int(DaysFromCivil(NextYear, NextMonth, 1) - DaysFromCivil(Year, Month, 1));
}

// Write a date as 2026-12-13.
inline std::string IsoDate(const TCivilDate& Date)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Date.Year, Date.Month, Date.Day);
  return Text;
}

// Write a month as 2026-12.
inline std::string IsoMonth(int Year, int Month)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d", Year, Month);
  return Text;
}
