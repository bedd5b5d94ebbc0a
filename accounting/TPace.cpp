// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TPace.h"

#include <algorithm>
#include <cstdio>

#include "accounting/THistory.h"

bool ParseCounterStart(const std::string& Text, TDateTime& Value)
{
  int Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
  char Tail = 0;
  // sscanf answers 3 for a date alone and 6 for a date with a time. Text after the seconds is read
  // by %c, making 7, which is refused.
  const int Got = std::sscanf(Text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &Day, &Month, &Year, &Hour, &Minute, &Second,
                              &Tail);
  if (!(Got == 3 || Got == 6) || Year < 1900 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInMonth(Year, Month) || Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 ||
      Second > 60)
    return false;
  Value = {Year, Month, Day, Hour, Minute, Second};
  return true;
}

TCivilDate ResetDateIn(int Year, int Month, int ResetDay)
{
  // For example, ResetDay 31 in February 2026 gives the 28th, and ResetDay 0 gives the 1st.
  return {Year, Month, std::clamp(ResetDay, 1, DaysInMonth(Year, Month))};
}

namespace {

// Answer the first reset date strictly after day number After.
int64_t NextResetAfter(int64_t After, int ResetDay)
{
  const TCivilDate From = CivilFromDays(After);
  // Looking at the month of After and the two months that follow is enough to find a later reset.
  // Month0 / 12 carries the year, so December plus one step gives January of the next year.
  for (int Step = 0; Step < 3; ++Step) {
    const int Month0 = From.Month - 1 + Step;
    const TCivilDate Date = ResetDateIn(From.Year + Month0 / 12, Month0 % 12 + 1, ResetDay);
    const int64_t Days = DaysFromCivil(Date.Year, Date.Month, Date.Day);
    if (Days > After)
      return Days;
  }
  return After + 1;
}

int64_t SecondsOf(const TDateTime& Value)
{
  return DaysFromCivil(Value.Year, Value.Month, Value.Day) * 86400 + Value.Hour * 3600 + Value.Minute * 60 +
         Value.Second;
}

std::string FrenchDate(const TCivilDate& Date)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02d/%02d/%04d", Date.Day, Date.Month, Date.Year);
  return Text;
}

} // namespace

TCivilDate ComputeTermEnd(const TDateTime& Start, int ResetDay, const TDateTime& Now)
{
  const int64_t StartDay = DaysFromCivil(Start.Year, Start.Month, Start.Day);
  const int64_t Today = DaysFromCivil(Now.Year, Now.Month, Now.Day);
  // For example, a start on 10/12/2026 with ResetDay 5 ends on 05/01/2027. Seen from 06/01/2027
  // onward, the end moves to the next reset after today.
  int64_t End = NextResetAfter(StartDay, ResetDay);
  if (End <= Today)
    End = NextResetAfter(Today, ResetDay); // the reset is overdue: the next one from today
  return CivilFromDays(End);
}

std::optional<TPace> ComputePace(const std::string& StartDateText, int ResetDay, int32_t PlanHours, int64_t UsedSeconds,
                                 const TDateTime& Now)
{
  TDateTime Start;
  if (PlanHours <= 0 || !ParseCounterStart(StartDateText, Start))
    return std::nullopt;
  const int64_t Today = DaysFromCivil(Now.Year, Now.Month, Now.Day);
  TPace Pace;
  Pace.TermEnd = ComputeTermEnd(Start, ResetDay, Now);
  const int64_t End = DaysFromCivil(Pace.TermEnd.Year, Pace.TermEnd.Month, Pace.TermEnd.Day);
  const int64_t Plan = int64_t(PlanHours) * 3600;
  const int64_t Left = Plan - UsedSeconds;
  // Taking at least one day keeps the division below away from zero.
  const int64_t DaysLeft = std::max<int64_t>(End - Today, 1);
  // For example, a 50 h plan (180000 s) with 144000 s used and 10 days left gives 3600 s a day.
  Pace.SecondsPerDayLeft = Left > 0 ? Left / DaysLeft : 0;
  if (Left <= 0) {
    // When the plan is used up, it ran out today.
    Pace.RunsOut = CivilFromDays(Today);
  } else if (UsedSeconds > 0) {
    // At the pace kept since the start (at least an hour of it, so a first
    // session does not make the forecast wild).
    const int64_t Elapsed = std::max<int64_t>(SecondsOf(Now) - SecondsOf(Start), 3600);
    // The seconds left are spent at the rate UsedSeconds per Elapsed. For example, 36000 s used
    // over 864000 s, with 144000 s left, gives 144000 * 864000 / 36000 = 3456000 s, which is 40
    // days from now.
    const long double Until = (long double)Left * Elapsed / UsedSeconds;
    const long double Day = (long double)(SecondsOf(Now) + Until) / 86400;
    const int64_t RunOutDay = int64_t(Day);
    // A run-out day on or after the term's end means the plan lasts, and RunsOut stays empty.
    if (RunOutDay < End)
      Pace.RunsOut = CivilFromDays(RunOutDay);
  }
  return Pace;
}

std::string PaceText(const TPace& Pace)
{
  std::string Out;
  if (Pace.RunsOut)
    Out = "à ce rythme, forfait épuisé le " + FrenchDate(*Pace.RunsOut);
  else
    Out = "à ce rythme, le forfait tient jusqu'à la R.A.Z.";
  Out += " ; " + HoursMinutesText(Pace.SecondsPerDayLeft) + " par jour jusqu'au " + FrenchDate(Pace.TermEnd);
  return Out;
}
