// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/win32/TWin32Clock.h"

TEST(Win32Clock, PicksADayFirstLocaleForTheCounterLine)
{
  struct TCase {
    unsigned long Locale;
    bool DayFirst;
  };
  const TCase Cases[] = {
      {0x040C, true},  // French
      {0x0809, true},  // English (United Kingdom)
      {0x0409, false}, // English (United States), month first
      {0x0411, false}, // Japanese, year first
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(IsDayFirstLocale(Case.Locale), Case.DayFirst) << std::hex << Case.Locale;
  EXPECT_EQ(FormatLocalDateTime(FrenchLocale, {2003, 3, 5, 21, 7, 45}), "05/03/2003 21:07:45");
  EXPECT_TRUE(IsDayFirstLocale(PickDateLocale()));
}

TEST(Win32Clock, NowTextIsTheLocalDateAndTimeOfNow)
{
  TSystemClock Clock;
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    const TDateTime Before = Clock.Now();
    const std::string Text = Clock.NowText();
    const TDateTime After = Clock.Now();
    if (Before.Second != After.Second)
      continue; // the second turned meanwhile
    char Date[16];
    std::snprintf(Date, sizeof Date, "%02d/%02d/%04d", Before.Day, Before.Month, Before.Year);
    EXPECT_EQ(Text.substr(0, 10), Date) << Text;
    EXPECT_EQ(Text, FormatLocalDateTime(PickDateLocale(), Before));
    return;
  }
  FAIL() << "the second kept turning";
}
