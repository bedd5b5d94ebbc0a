// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "accounting/TCalendar.h"
#include "platform/TClock.h"

// The term's pace: when the plan runs out at the pace kept since the term's
// start, and how much a day is left until the reset.
struct TPace {
  TCivilDate TermEnd;                // the next reset day after the term's start (or after today when overdue)
  std::optional<TCivilDate> RunsOut; // the day the plan runs out at this pace; none when it lasts
  int64_t SecondsPerDayLeft = 0;     // seconds a day left until TermEnd, 0 when the plan is used up
};

// Parse line 1 of the counter file, "dd/mm/yyyy hh:mm:ss" (the time may be
// missing); answer false when it is not that.
bool ParseCounterStart(const std::string& Text, TDateTime& Value);
// Answer the reset day in Year-Month: ResetDay clamped to 1 and to the month's last day.
TCivilDate ResetDateIn(int Year, int Month, int ResetDay);
// Answer the day the term that started at Start ends, as seen at Now: the next reset day after the start,
// or after Now when that one is past (the reset is overdue).  ResetDay 0 (no reset-day file) counts as 1.
TCivilDate ComputeTermEnd(const TDateTime& Start, int ResetDay, const TDateTime& Now);
// Answer the pace, or none for an unlimited plan (PlanHours 0 or less) or a
// start that does not parse.  ResetDay 0 (no reset-day file) counts as 1.
std::optional<TPace> ComputePace(const std::string& StartDateText, int ResetDay, int32_t PlanHours, int64_t UsedSeconds,
                                 const TDateTime& Now);
// Write the pace for people, in French: "à ce rythme, forfait épuisé le 24/12/2026 ; 1 h 12 par jour jusqu'au 05/01/2027".
std::string PaceText(const TPace& Pace);
