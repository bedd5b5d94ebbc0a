// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/THistoryPresenter.h"

#include <algorithm>
#include <map>

#include "accounting/TCalendar.h"
#include "accounting/TPace.h"
#include "accounting/TSessionJournal.h"
#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"

namespace {

// Turns a date into a single day count, so that the term's bounds, today and each bar's day
// compare and subtract as plain integers.
int64_t DayNumber(const TCivilDate& Date) { return DaysFromCivil(Date.Year, Date.Month, Date.Day); }

std::string SessionsText(int64_t Sessions)
{
  // A count above one takes the plural. Zero and one stay singular: 1 gives "1 session", 0 gives
  // "0 session".
  return std::to_string(Sessions) + (Sessions > 1 ? " sessions" : " session");
}

// Answer the top of the hour axis for a tallest figure of Seconds and the step between its marks, in hours:
// at most six marks above zero.
void ChooseAxis(int64_t Seconds, int64_t& TopHours, int64_t& StepHours)
{
  // Rounds up to whole hours, with at least one hour, so 7201 s counts as 3 h. Each step is then
  // tried in turn until the marks above zero number six or fewer. For 13 h, step 1 gives 13 marks,
  // step 2 gives 7 and step 3 gives 5, so the step is 3. Past 144 h no step fits and the last one,
  // 24, is kept.
  const int64_t Hours = std::max<int64_t>((Seconds + 3599) / 3600, 1);
  for (int64_t Step : {1, 2, 3, 4, 6, 12, 24}) {
    StepHours = Step;
    if ((Hours + Step - 1) / Step <= 6)
      break;
  }
  // The top rounds up to a multiple of the step: 13 h with step 3 gives 15 h.
  TopHours = (Hours + StepHours - 1) / StepHours * StepHours;
}

} // namespace

const char* FrenchMonthName(int Month)
{
  static const char* const Names[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                      "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  // A month outside 1 to 12 gets an empty name.
  return Month >= 1 && Month <= 12 ? Names[Month - 1] : "";
}

THistoryDisplay ComposeHistory(const THistory& History, const std::string& StartDateText, int ResetDay,
                               int32_t PlanHours, const TDateTime& Now)
{
  THistoryDisplay Shown;
  Shown.Caption = Form5Caption;
  Shown.Columns = {"Mois", "Temps", "Sessions", "Reçu", "Envoyé"};
  const int64_t Today = DaysFromCivil(Now.Year, Now.Month, Now.Day);

  // The term: from line 1's day to the day before the next reset; a start that does not read shows this month.
  TDateTime Start;
  // With no readable start, the term is the calendar month. End is exclusive: the day after the
  // month's last day.
  int64_t First = DaysFromCivil(Now.Year, Now.Month, 1);
  int64_t End = DaysFromCivil(Now.Year, Now.Month, DaysInMonth(Now.Year, Now.Month)) + 1;
  const bool Term = ParseCounterStart(StartDateText, Start);
  if (Term) {
    // End is exclusive here too: the bars run up to End and the title ends at End - 1.
    First = DaysFromCivil(Start.Year, Start.Month, Start.Day);
    End = DayNumber(ComputeTermEnd(Start, ResetDay, Now));
  }
  // The term's length is kept at one day or more, so the share's division below never divides by
  // zero, even when the start falls on or after End.
  const int64_t TermDays = std::max<int64_t>(End - First, 1);
  // The share is truncated to whole seconds. A 50 h plan over a 30-day term gives 180000 / 30 =
  // 6000 s, shown as 1 h 40.
  if (PlanHours > 0 && Term)
    Shown.DailyShareSeconds = int64_t(PlanHours) * 3600 / TermDays;

  // Journal days are looked up by their ISO key. The pointers stay valid only as long as History
  // does, which covers this call.
  std::map<std::string, const TJournalSum*> Days;
  for (const TJournalSum& Day : History.Days)
    Days[Day.Key] = &Day;
  int64_t Seconds = 0, Sessions = 0, Tallest = 0;
  // At most HistoryMaxDays bars are shown. For a term of 90 days, FirstShown is End - 62, so only
  // the last 62 days appear.
  const int64_t FirstShown = std::max(First, End - HistoryMaxDays);
  for (int64_t Day = FirstShown; Day < End; ++Day) {
    THistoryBar Bar;
    Bar.Date = IsoDate(CivilFromDays(Day));
    Bar.Label = std::to_string(CivilFromDays(Day).Day);
    Bar.Kind = Day < Today ? THistoryDayKind::Past : Day == Today ? THistoryDayKind::Today : THistoryDayKind::Future;
    Bar.Number = HistoryNumberStyle(Bar.Kind);
    int64_t DaySessions = 0;
    // A day with no journal entry keeps 0 seconds and 0 sessions.
    if (const auto Found = Days.find(Bar.Date); Found != Days.end()) {
      Bar.Seconds = Found->second->Seconds;
      DaySessions = Found->second->Sessions;
    }
    // A day counts as over only when there is a share and its time is strictly above it.
    Bar.OverShare = Shown.DailyShareSeconds > 0 && Bar.Seconds > Shown.DailyShareSeconds;
    Bar.Tip = FrenchDate(Bar.Date) + " : " + HoursMinutesText(Bar.Seconds) + " en " + SessionsText(DaySessions);
    Seconds += Bar.Seconds;
    Sessions += DaySessions;
    Tallest = std::max(Tallest, Bar.Seconds);
    Shown.Bars.push_back(Bar);
  }
  // The totals cover only the shown bars. When the chart keeps only the term's last days, the
  // earlier days are not counted.
  Shown.Title = "Période du " + FrenchDate(IsoDate(CivilFromDays(FirstShown))) + " au " +
                FrenchDate(IsoDate(CivilFromDays(End - 1))) + " : " + HoursMinutesText(Seconds) + " en " +
                SessionsText(Sessions);
  // There are three legends. A share gets its figure and the over legend. A plan without a
  // readable start shows only its hours. No plan reads as unlimited, and OverLegend then stays
  // empty.
  if (Shown.DailyShareSeconds > 0) {
    Shown.ShareLegend = "Part quotidienne du forfait de " + std::to_string(PlanHours) +
                        " h : " + HoursMinutesText(Shown.DailyShareSeconds);
    Shown.OverLegend = "jour au-delà de la part";
  } else
    Shown.ShareLegend = PlanHours > 0 ? "Forfait de " + std::to_string(PlanHours) + " h" : "Forfait illimité";

  // A share above a whole day is no line to read against: the axis stops at 24 h and the line at its top.
  int64_t TopHours = 1, StepHours = 1;
  // The axis is sized to fit both the tallest bar and the share's line, capped at a day.
  ChooseAxis(std::max(Tallest, std::min<int64_t>(Shown.DailyShareSeconds, 86400)), TopHours, StepHours);
  Shown.AxisSeconds = TopHours * 3600;
  // Marks run from 0 up to the top, both included. A top of 15 with step 3 gives 0, 3, 6, 9, 12
  // and 15 h.
  for (int64_t Hours = 0; Hours <= TopHours; Hours += StepHours)
    Shown.Ticks.push_back({Hours * 3600, std::to_string(Hours) + " h"});

  std::map<std::string, const TJournalSum*> Months;
  for (const TJournalSum& Month : History.Months)
    Months[Month.Key] = &Month;
  for (int Back = 0; Back < HistoryMonths; ++Back) {
    // Months are counted as Year * 12 + (Month - 1), so stepping back crosses years. From January
    // 2027, Back 1 gives 24323, which is 2026 and 11, so December 2026.
    const int Index = Now.Year * 12 + (Now.Month - 1) - Back;
    const int Year = Index / 12, Month = Index % 12 + 1;
    THistoryRow Row;
    Row.Month = std::string(FrenchMonthName(Month)) + " " + std::to_string(Year);
    TJournalSum Sum;
    // A month with no journal entry shows zero time, zero sessions and zero bytes.
    if (const auto Found = Months.find(IsoMonth(Year, Month)); Found != Months.end())
      Sum = *Found->second;
    Row.Time = HoursMinutesText(Sum.Seconds);
    Row.Sessions = std::to_string(Sum.Sessions);
    Row.Received = BytesText(Sum.RxBytes);
    Row.Sent = BytesText(Sum.TxBytes);
    Shown.Months.push_back(Row);
  }
  return Shown;
}

int32_t HistoryPixels(const THistoryDisplay& Display, int64_t Seconds, int32_t Pixels)
{
  if (Display.AxisSeconds <= 0 || Pixels <= 0 || Seconds <= 0)
    return 0;
  // Seconds above the axis top are clamped to it, and the result truncates. For example, 5400 s on
  // a 10800 s axis 100 px high gives 50 px.
  return static_cast<int32_t>(std::min<int64_t>(Seconds, Display.AxisSeconds) * Pixels / Display.AxisSeconds);
}

std::vector<THistorySlot> HistorySlots(const THistoryDisplay& Display, int32_t PlotWidth, int32_t PlotHeight,
                                       int32_t LabelWidth)
{
  std::vector<THistorySlot> Slots;
  const int64_t Count = static_cast<int64_t>(Display.Bars.size());
  if (Count == 0 || PlotWidth <= 0)
    return Slots;
  // This is every how many days a number is written: ceil(LabelWidth * Count / PlotWidth). With 20
  // px labels, 31 days and 300 px, it is 3.
  const int64_t Every = std::max<int64_t>(1, (std::max<int64_t>(LabelWidth, 0) * Count + PlotWidth - 1) / PlotWidth);
  // Each bar is seven tenths of the average slot and at least 1 px wide: 300 * 7 / 310 gives 6.
  const int32_t BarWidth = static_cast<int32_t>(std::max<int64_t>(1, int64_t(PlotWidth) * 7 / (10 * Count)));
  for (int64_t I = 0; I < Count; ++I) {
    const THistoryBar& Bar = Display.Bars[size_t(I)];
    THistorySlot Slot;
    // Slot edges come from proportional division, so the slots tile the plot exactly. Neighbouring
    // widths differ by at most one pixel, and a slot never falls below 1 px.
    Slot.Left = static_cast<int32_t>(int64_t(PlotWidth) * I / Count);
    Slot.Width = std::max(1, static_cast<int32_t>(int64_t(PlotWidth) * (I + 1) / Count) - Slot.Left);
    Slot.BarWidth = std::min(BarWidth, Slot.Width);
    Slot.BarLeft = Slot.Left + (Slot.Width - Slot.BarWidth) / 2;
    Slot.BarHeight = HistoryPixels(Display, Bar.Seconds, PlotHeight);
    // Today's number is always written, even off the every-nth pattern.
    Slot.Labelled = I % Every == 0 || Bar.Kind == THistoryDayKind::Today;
    Slots.push_back(Slot);
  }
  return Slots;
}

int32_t HistoryBarAt(const THistoryDisplay& Display, int32_t PlotWidth, int32_t X)
{
  const int64_t Count = static_cast<int64_t>(Display.Bars.size());
  if (Count == 0 || PlotWidth <= 0 || X < 0 || X >= PlotWidth)
    return -1;
  // The slot whose left edge is the last at or before X.
  int64_t Index = int64_t(X) * Count / PlotWidth;
  // The first guess can miss by one because each slot's left edge is truncated separately. These
  // loops move the index until its left edge is at or before X and the next slot's left edge is
  // after X.
  while (Index + 1 < Count && int64_t(PlotWidth) * (Index + 1) / Count <= X)
    ++Index;
  while (Index > 0 && int64_t(PlotWidth) * Index / Count > X)
    --Index;
  return static_cast<int32_t>(Index);
}

int32_t HistoryTipAt(const THistoryDisplay& Display, int32_t PlotWidth, int32_t PlotHeight, int32_t NumbersHeight,
                     int32_t X, int32_t Y)
{
  // Negative heights count as zero. The sum is taken in 64 bits, so two large heights cannot
  // overflow.
  if (Y < 0 || int64_t(Y) >= int64_t(std::max(PlotHeight, 0)) + std::max(NumbersHeight, 0))
    return -1;
  return HistoryBarAt(Display, PlotWidth, X);
}

int32_t HistoryShareHeight(const THistoryDisplay& Display, int32_t PlotHeight)
{
  // Returning -1 keeps "no share" apart from a share whose line sits at height 0.
  if (Display.DailyShareSeconds <= 0)
    return -1;
  return HistoryPixels(Display, Display.DailyShareSeconds, PlotHeight);
}

std::vector<std::string> HistoryCells(const THistoryDisplay& Display, size_t Row)
{
  if (Row >= Display.Months.size())
    return {};
  const THistoryRow& Month = Display.Months[Row];
  std::vector<std::string> Cells = {Month.Month, Month.Time, Month.Sessions, Month.Received, Month.Sent};
  // A row has five cells. They are cut to the number of columns, so a display with fewer columns
  // gets fewer cells.
  Cells.resize(std::min(Cells.size(), Display.Columns.size()));
  return Cells;
}

void THistoryPresenter::Refresh()
{
  // The term and plan are read from FState at call time, so changes to the shared state show on
  // the next refresh.
  const THistory History = BuildHistory(ReadJournal(FFile, JournalFileName));
  FDisplay = ComposeHistory(History, FState.StartDateText, FState.ResetDay, FState.PlanHours, FClock.Now());
}
