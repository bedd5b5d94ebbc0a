// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "accounting/TSessionJournal.h"
#include "desktop/presenter/THistoryPresenter.h"
#include "tests/doubles/TFakeJournalFile.h"
#include "tests/doubles/TFakePorts.h"

namespace {

TJournalSum Sum(const char* Key, int64_t Seconds, int64_t Sessions, uint64_t Rx = 0, uint64_t Tx = 0)
{
  return {Key, Seconds, Sessions, Rx, Tx};
}

const TDateTime Now{2026, 12, 13, 10, 0, 0};

const THistory Story{
    {Sum("2026-11-30", 5000, 1), Sum("2026-12-06", 7200, 2), Sum("2026-12-13", 3600, 1)},
    {Sum("2025-12", 100, 1), Sum("2026-11", 5000, 1, 1500, 20), Sum("2026-12", 10800, 3, 2500000, 999)},
    {}};

TEST(HistoryPresenter, BarsCoverTheTermAgainstThePlansDailyShare)
{
  struct TCase {
    const char* Start;
    int ResetDay;
    int32_t Plan;
    const char* FirstDay;
    const char* LastDay;
    int64_t Share;
    const char* Title;
    const char* Legend;
  } Cases[] = {
      // 31 days from the 5th to the 4th: 50 h make 1 h 36 a day.
      {"05/12/2026 10:00:00", 5, 50, "2026-12-05", "2027-01-04", 50 * 3600 / 31,
       "Période du 05/12/2026 au 04/01/2027 : 3 h 00 en 3 sessions", "Part quotidienne du forfait de 50 h : 1 h 36"},
      {"05/12/2026 10:00:00", 5, 0, "2026-12-05", "2027-01-04", 0,
       "Période du 05/12/2026 au 04/01/2027 : 3 h 00 en 3 sessions", "Forfait illimité"},
      // The reset day 31 is clamped to the month's last day.
      {"30/11/2026", 31, 10, "2026-11-30", "2026-12-30", 10 * 3600 / 31,
       "Période du 30/11/2026 au 30/12/2026 : 4 h 23 en 4 sessions", "Part quotidienne du forfait de 10 h : 0 h 19"},
      // A start that does not read: this month, and no share to draw.
      {"jamais", 5, 50, "2026-12-01", "2026-12-31", 0, "Période du 01/12/2026 au 31/12/2026 : 3 h 00 en 3 sessions",
       "Forfait de 50 h"},
      // A reset left undone since September: the term's last 62 days, the share over the whole term.
      {"05/09/2026", 5, 50, "2026-11-04", "2027-01-04", 50 * 3600 / 122,
       "Période du 04/11/2026 au 04/01/2027 : 4 h 23 en 4 sessions", "Part quotidienne du forfait de 50 h : 0 h 24"},
  };
  for (const TCase& Case : Cases) {
    const THistoryDisplay Shown = ComposeHistory(Story, Case.Start, Case.ResetDay, Case.Plan, Now);
    EXPECT_EQ(Shown.Caption, "Historique");
    ASSERT_FALSE(Shown.Bars.empty()) << Case.Start;
    EXPECT_EQ(Shown.Bars.front().Date, Case.FirstDay) << Case.Start;
    EXPECT_EQ(Shown.Bars.back().Date, Case.LastDay) << Case.Start;
    EXPECT_LE(Shown.Bars.size(), size_t(HistoryMaxDays));
    EXPECT_EQ(Shown.DailyShareSeconds, Case.Share) << Case.Start;
    EXPECT_EQ(Shown.Title, Case.Title) << Case.Start;
    EXPECT_EQ(Shown.ShareLegend, Case.Legend) << Case.Start;
    EXPECT_EQ(Shown.OverLegend, Case.Share > 0 ? "jour au-delà de la part" : "") << Case.Start;
    for (size_t I = 1; I < Shown.Bars.size(); ++I)
      EXPECT_LT(Shown.Bars[I - 1].Date, Shown.Bars[I].Date);
    for (const THistoryBar& Bar : Shown.Bars) {
      const int64_t Expected = Bar.Date == "2026-11-30" ? 5000 : Bar.Date == "2026-12-06" ? 7200
                               : Bar.Date == "2026-12-13"                                  ? 3600
                                                                                           : 0;
      EXPECT_EQ(Bar.Seconds, Expected) << Bar.Date;
      EXPECT_EQ(Bar.OverShare, Case.Share > 0 && Expected > Case.Share) << Bar.Date;
      EXPECT_EQ(Bar.Kind, Bar.Date < "2026-12-13"    ? THistoryDayKind::Past
                          : Bar.Date == "2026-12-13" ? THistoryDayKind::Today
                                                     : THistoryDayKind::Future)
          << Bar.Date;
      EXPECT_EQ(Bar.Label, std::to_string(std::stoi(Bar.Date.substr(8, 2))));
    }
  }
}

TEST(HistoryPresenter, DaysNumbersAreBoldForTodayAndGreyForTheDaysToCome)
{
  struct TCase {
    const char* Date;
    THistoryDayKind Kind;
    bool Bold;
    bool Grey;
  } Cases[] = {
      {"2026-12-05", THistoryDayKind::Past, false, false},
      {"2026-12-12", THistoryDayKind::Past, false, false},
      {"2026-12-13", THistoryDayKind::Today, true, false},
      {"2026-12-14", THistoryDayKind::Future, false, true},
      {"2027-01-04", THistoryDayKind::Future, false, true},
  };
  const THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  ASSERT_EQ(Shown.Bars.size(), 31u);
  for (const TCase& Case : Cases) {
    const auto Found = std::find_if(Shown.Bars.begin(), Shown.Bars.end(),
                                    [&](const THistoryBar& Bar) { return Bar.Date == Case.Date; });
    ASSERT_NE(Found, Shown.Bars.end()) << Case.Date;
    EXPECT_EQ(Found->Kind, Case.Kind) << Case.Date;
    EXPECT_EQ(Found->Number.Bold, Case.Bold) << Case.Date;
    EXPECT_EQ(Found->Number.Grey, Case.Grey) << Case.Date;
    EXPECT_EQ(HistoryNumberStyle(Case.Kind), Found->Number) << Case.Date;
  }
  // One bold number in the term, and every day after it grey.
  size_t Bold = 0, Grey = 0;
  for (const THistoryBar& Bar : Shown.Bars) {
    Bold += Bar.Number.Bold;
    Grey += Bar.Number.Grey;
  }
  EXPECT_EQ(Bold, 1u);
  EXPECT_EQ(Grey, 22u) << "the 14th to the 4th";
}

TEST(HistoryPresenter, BarTipsSayTheDayItsTimeAndItsSessions)
{
  const THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  struct TCase {
    size_t Index;
    const char* Tip;
  } Cases[] = {{0, "05/12/2026 : 0 h 00 en 0 session"},
               {1, "06/12/2026 : 2 h 00 en 2 sessions"},
               {8, "13/12/2026 : 1 h 00 en 1 session"}};
  for (const TCase& Case : Cases)
    EXPECT_EQ(Shown.Bars.at(Case.Index).Tip, Case.Tip);
}

TEST(HistoryPresenter, HourAxisHoldsTheTallestDayAndTheShareInAtMostSixSteps)
{
  struct TCase {
    int64_t Tallest;
    int32_t Plan; // over the 31 days of the term
    int64_t Top;
    std::vector<int64_t> Ticks; // hours
  } Cases[] = {
      {0, 0, 1, {0, 1}},
      {1800, 0, 1, {0, 1}},
      {7200, 0, 2, {0, 1, 2}},
      {7201, 0, 3, {0, 1, 2, 3}},
      {13 * 3600, 0, 15, {0, 3, 6, 9, 12, 15}},
      {86400, 0, 24, {0, 4, 8, 12, 16, 20, 24}},
      // The share reaches above the days: the axis shows the line.
      {1800, 31 * 5, 5, {0, 1, 2, 3, 4, 5}},
      // A share above a whole day stops the axis at 24 h.
      {1800, 31 * 100, 24, {0, 4, 8, 12, 16, 20, 24}},
  };
  for (const TCase& Case : Cases) {
    THistory One{{Sum("2026-12-06", Case.Tallest, 1)}, {}, {}};
    const THistoryDisplay Shown = ComposeHistory(One, "05/12/2026", 5, Case.Plan, Now);
    EXPECT_EQ(Shown.AxisSeconds, Case.Top * 3600) << Case.Tallest;
    std::vector<int64_t> Hours;
    for (const THistoryTick& Tick : Shown.Ticks) {
      Hours.push_back(Tick.Seconds / 3600);
      EXPECT_EQ(Tick.Label, std::to_string(Tick.Seconds / 3600) + " h");
    }
    EXPECT_EQ(Hours, Case.Ticks) << Case.Tallest;
    EXPECT_GE(Shown.AxisSeconds, std::min<int64_t>(Shown.DailyShareSeconds, 86400));
  }
}

TEST(HistoryPresenter, BarHeightsAreInProportionToTheAxisAndNeverPassIt)
{
  THistoryDisplay Shown;
  Shown.AxisSeconds = 4 * 3600;
  struct TCase {
    int64_t Seconds;
    int32_t Pixels;
    int32_t Height;
  } Cases[] = {{0, 200, 0}, {3600, 200, 50}, {4 * 3600, 200, 200}, {5 * 3600, 200, 200},
               {3599, 4, 0}, {-5, 200, 0},   {3600, 0, 0},          {7200, 401, 200}};
  for (const TCase& Case : Cases)
    EXPECT_EQ(HistoryPixels(Shown, Case.Seconds, Case.Pixels), Case.Height) << Case.Seconds << " " << Case.Pixels;
  // Twice the pixels at scale 2: twice the height.
  EXPECT_EQ(HistoryPixels(Shown, 5400, 400), 2 * HistoryPixels(Shown, 5400, 200));
}

TEST(HistoryPresenter, SlotsShareThePlotAndNumberEveryNthDayAndToday)
{
  // The term of the 5th to the 4th: 31 days, today (the 13th) the ninth, 2 h on the 6th on a 4 h axis.
  const THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  ASSERT_EQ(Shown.Bars.size(), 31u);
  ASSERT_EQ(Shown.AxisSeconds, 2 * 3600);
  struct TCase {
    int32_t Width;
    int32_t LabelWidth;
    std::vector<size_t> Labelled;
  } Cases[] = {
      // Room for every number.
      {620, 20, {}},
      // Numbers 30 px wide in slots of 20: every second day, and today.
      {620, 30, {0, 2, 4, 6, 8, 10}},
      // Slots of 10 px: every third, today off that step still numbered.
      {310, 30, {0, 3, 6, 8, 9, 12}},
  };
  for (const TCase& Case : Cases) {
    const std::vector<THistorySlot> Slots = HistorySlots(Shown, Case.Width, 300, Case.LabelWidth);
    ASSERT_EQ(Slots.size(), Shown.Bars.size());
    // Side by side from the plot's left edge to its right one, each bar inside its slot.
    int32_t Next = 0;
    for (size_t I = 0; I < Slots.size(); ++I) {
      const THistorySlot& Slot = Slots[I];
      EXPECT_EQ(Slot.Left, Next) << I;
      Next = Slot.Left + Slot.Width;
      EXPECT_GE(Slot.BarLeft, Slot.Left) << I;
      EXPECT_LE(Slot.BarLeft + Slot.BarWidth, Slot.Left + Slot.Width) << I;
      EXPECT_EQ(Slot.BarWidth, Case.Width * 7 / 310) << I;
      EXPECT_EQ(Slot.BarHeight, HistoryPixels(Shown, Shown.Bars[I].Seconds, 300)) << I;
      EXPECT_EQ(HistoryBarAt(Shown, Case.Width, Slot.Left), int32_t(I));
      EXPECT_EQ(HistoryBarAt(Shown, Case.Width, Slot.Left + Slot.Width - 1), int32_t(I));
    }
    EXPECT_EQ(Next, Case.Width);
    std::vector<size_t> Labelled;
    for (size_t I = 0; I < Slots.size() && Labelled.size() < 6; ++I)
      if (Slots[I].Labelled)
        Labelled.push_back(I);
    if (Case.Labelled.empty())
      EXPECT_EQ(Labelled, (std::vector<size_t>{0, 1, 2, 3, 4, 5})) << Case.Width;
    else
      EXPECT_EQ(Labelled, Case.Labelled) << Case.Width;
  }
  // The 6th's 2 h fill the plot; days of no time have no bar; outside the plot no bar is hit.
  const std::vector<THistorySlot> Slots = HistorySlots(Shown, 620, 300, 20);
  EXPECT_EQ(Slots[1].BarHeight, 300);
  EXPECT_EQ(Slots[2].BarHeight, 0);
  EXPECT_EQ(HistoryBarAt(Shown, 620, -1), -1);
  EXPECT_EQ(HistoryBarAt(Shown, 620, 620), -1);
  EXPECT_TRUE(HistorySlots(Shown, 0, 300, 20).empty());
  EXPECT_TRUE(HistorySlots(THistoryDisplay{}, 620, 300, 20).empty());
}

TEST(HistoryPresenter, TipsShowOverASlotFromThePlotsTopDownToTheDaysNumbers)
{
  // 31 days on a plot 620 x 300: slots of 20 px, numbers 20 px high under the plot.
  const THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  ASSERT_EQ(Shown.Bars.size(), 31u);
  struct TCase {
    int32_t X, Y;
    int32_t Bar;
  } Cases[] = {
      {0, 0, 0},    {19, 150, 0},  {20, 150, 1},   {619, 299, 30}, // on the plot
      {170, 305, 8}, {170, 319, 8},                                 // on today's number
      {170, 320, -1}, {170, -1, -1},                                // under the numbers, above the plot
      {-1, 150, -1}, {620, 150, -1},                                // left and right of it
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(HistoryTipAt(Shown, 620, 300, 20, Case.X, Case.Y), Case.Bar) << Case.X << "," << Case.Y;
  // A tip names the bar under the point whatever its height: the same bar as the slot's.
  for (int32_t X = 0; X < 620; X += 7)
    EXPECT_EQ(HistoryTipAt(Shown, 620, 300, 20, X, 10), HistoryBarAt(Shown, 620, X)) << X;
  EXPECT_EQ(HistoryTipAt(THistoryDisplay{}, 620, 300, 20, 10, 10), -1);
}

TEST(HistoryPresenter, ShareLineStandsAtTheSharesHeightAndNotWithoutAShare)
{
  struct TCase {
    int64_t Axis, Share;
    int32_t Pixels;
    int32_t Height;
  } Cases[] = {
      {4 * 3600, 3600, 200, 50},     {4 * 3600, 5400, 400, 150}, {2 * 3600, 5760, 300, 240},
      {24 * 3600, 30 * 3600, 240, 240}, // above a whole day: at the axis' top
      {4 * 3600, 3600, 0, 0},           // no plot: a line on its bottom
      {4 * 3600, 0, 200, -1},           // an unlimited plan: no line
      {4 * 3600, -60, 200, -1},
  };
  for (const TCase& Case : Cases) {
    THistoryDisplay Shown;
    Shown.AxisSeconds = Case.Axis;
    Shown.DailyShareSeconds = Case.Share;
    EXPECT_EQ(HistoryShareHeight(Shown, Case.Pixels), Case.Height) << Case.Share << " " << Case.Pixels;
  }
  // The composed share of 50 h over 31 days lies between the 1 h and 2 h marks of a 2 h axis of 300 px.
  const int32_t Composed = HistoryShareHeight(ComposeHistory(Story, "05/12/2026", 5, 50, Now), 300);
  EXPECT_GT(Composed, 150);
  EXPECT_LT(Composed, 300);
  EXPECT_EQ(HistoryShareHeight(ComposeHistory(Story, "05/12/2026", 5, 0, Now), 300), -1);
}

TEST(HistoryPresenter, TableCellsFollowTheColumnsTheMonthsNameLeftTheFiguresRight)
{
  THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  struct TCase {
    size_t Row;
    size_t Columns;
    std::vector<std::string> Cells;
  } Cases[] = {
      {0, 5, {"décembre 2026", "3 h 00", "3", "2,5 Mo", "999 o"}},
      {1, 5, {"novembre 2026", "1 h 23", "1", "1,5 ko", "20 o"}},
      {11, 5, {"janvier 2026", "0 h 00", "0", "0 o", "0 o"}},
      {1, 2, {"novembre 2026", "1 h 23"}}, // fewer columns: their cells only
      {12, 5, {}},                          // past the twelve months
  };
  for (const TCase& Case : Cases) {
    Shown.Columns.resize(Case.Columns);
    EXPECT_EQ(HistoryCells(Shown, Case.Row), Case.Cells) << Case.Row << " " << Case.Columns;
  }
  const bool Figures[] = {false, true, true, true, true};
  for (size_t Column = 0; Column < std::size(Figures); ++Column)
    EXPECT_EQ(HistoryFiguresColumn(Column), Figures[Column]) << Column;
  // The chart's three colours tell apart a day within the share, a day over it and the share's line.
  EXPECT_NE(HistoryWithinColor, HistoryOverColor);
  EXPECT_NE(HistoryWithinColor, HistoryShareColor);
  EXPECT_NE(HistoryOverColor, HistoryShareColor);
}

TEST(HistoryPresenter, TableHoldsTheLastTwelveMonthsNewestFirstEmptyOnesIncluded)
{
  const THistoryDisplay Shown = ComposeHistory(Story, "05/12/2026", 5, 50, Now);
  EXPECT_EQ(Shown.Columns, (std::vector<std::string>{"Mois", "Temps", "Sessions", "Reçu", "Envoyé"}));
  ASSERT_EQ(Shown.Months.size(), 12u);
  struct TCase {
    size_t Index;
    const char* Month;
    const char* Time;
    const char* Sessions;
    const char* Received;
    const char* Sent;
  } Cases[] = {
      {0, "décembre 2026", "3 h 00", "3", "2,5 Mo", "999 o"},
      {1, "novembre 2026", "1 h 23", "1", "1,5 ko", "20 o"},
      {2, "octobre 2026", "0 h 00", "0", "0 o", "0 o"},
      {7, "mai 2026", "0 h 00", "0", "0 o", "0 o"},
      {11, "janvier 2026", "0 h 00", "0", "0 o", "0 o"}, // December 2025 is a thirteenth month back
  };
  for (const TCase& Case : Cases) {
    const THistoryRow& Row = Shown.Months.at(Case.Index);
    EXPECT_EQ(Row.Month, Case.Month);
    EXPECT_EQ(Row.Time, Case.Time) << Case.Month;
    EXPECT_EQ(Row.Sessions, Case.Sessions) << Case.Month;
    EXPECT_EQ(Row.Received, Case.Received) << Case.Month;
    EXPECT_EQ(Row.Sent, Case.Sent) << Case.Month;
  }
  // In January the year turns back.
  const THistoryDisplay January = ComposeHistory(Story, "05/01/2027", 5, 50, {2027, 1, 13, 9, 0, 0});
  EXPECT_EQ(January.Months[0].Month, "janvier 2027");
  EXPECT_EQ(January.Months[1].Month, "décembre 2026");
  EXPECT_EQ(January.Months[1].Time, "3 h 00");
}

TEST(HistoryPresenter, RefreshReadsTheJournalAndKeepsTheLastDisplayWhenItCannot)
{
  TFakeJournalFile File;
  TFakeClock Clock;
  Clock.Time = {2026, 12, 13, 21, 0, 0};
  TSessionJournal Journal(File, Clock);
  ASSERT_FALSE(Journal.Open({2026, 12, 5, 10, 0, 0}).has_value());
  Journal.StartSession("wan0", 0);
  Journal.Progress(7190, 1000, 500);
  Journal.BeginFold(7200, 0, 7200);
  Journal.EndFold();
  TCounterState State;
  State.StartDateText = "05/12/2026 10:00:00";
  State.ResetDay = 5;
  State.PlanHours = 50;
  THistoryPresenter Presenter(File, State, Clock);
  Presenter.Refresh();
  const THistoryBar& Today = Presenter.Display().Bars.at(8);
  EXPECT_EQ(Today.Date, "2026-12-13");
  EXPECT_EQ(Today.Seconds, 7200);
  EXPECT_TRUE(Today.OverShare);
  EXPECT_EQ(Presenter.Display().Months[0].Sessions, "1");

  File.NotRegular = true;
  EXPECT_THROW(Presenter.Refresh(), TJournalError);
  EXPECT_EQ(Presenter.Display().Bars.at(8).Seconds, 7200);
}

} // namespace
