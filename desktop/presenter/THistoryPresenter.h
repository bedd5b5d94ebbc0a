// SPDX-License-Identifier: GPL-3.0-or-later
// What the history window shows: the current term's days as bars against the plan's daily share, and the
// last twelve months as a table, with no window system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "accounting/TCounterState.h"
#include "accounting/THistory.h"
#include "platform/TClock.h"
#include "platform/TJournalFile.h"

// How often the shown history is read again from the journal while the window is open, in ms.
inline constexpr int32_t HistoryRefreshInterval = 60 * 1000;
// The months of the table, the current one included.
inline constexpr int HistoryMonths = 12;
// The most days the chart shows: a term left long without its reset shows its last days.
inline constexpr int HistoryMaxDays = 62;

// Where a day of the term stands.
enum class THistoryDayKind { Past, Today, Future };

// How a day's number under the chart is written: today's in bold, the days to come in grey.
struct THistoryNumberStyle {
  bool Bold = false;
  bool Grey = false;
  bool operator==(const THistoryNumberStyle&) const = default;
};
// Answer how the number of a day of Kind is written.
constexpr THistoryNumberStyle HistoryNumberStyle(THistoryDayKind Kind)
{
  return {Kind == THistoryDayKind::Today, Kind == THistoryDayKind::Future};
}

// One bar of the chart: a day of the current term.
struct THistoryBar {
  std::string Date;   // "2026-12-13"
  std::string Label;  // the day of the month under the bar, "13"
  int64_t Seconds = 0;
  THistoryDayKind Kind = THistoryDayKind::Past;
  THistoryNumberStyle Number; // how Label is written
  bool OverShare = false; // more than the plan's daily share
  std::string Tip;        // "13/12/2026 : 2 h 05 en 3 sessions"
};

// One mark of the chart's hour axis.
struct THistoryTick {
  int64_t Seconds = 0;
  std::string Label; // "2 h"
};

// One row of the months' table, its cells as shown.
struct THistoryRow {
  std::string Month;    // "décembre 2026"
  std::string Time;     // "12 h 05"
  std::string Sessions; // "3"
  std::string Received; // "1,5 Mo"
  std::string Sent;
};

// Everything the history window shows.
struct THistoryDisplay {
  std::string Caption;           // "Historique"
  std::string Title;             // "Période du 05/12/2026 au 04/01/2027 : 20 h 00 en 5 sessions"
  std::vector<THistoryBar> Bars; // the term's days in order
  int64_t AxisSeconds = 3600;    // the top of the hour axis, whole hours
  std::vector<THistoryTick> Ticks;
  int64_t DailyShareSeconds = 0; // the plan's daily share; 0 draws no line (an unlimited plan)
  std::string ShareLegend;       // "Part quotidienne du forfait de 50 h : 1 h 40"
  std::string OverLegend;        // what the colour of a day over the share means; empty without a share
  std::vector<std::string> Columns;
  std::vector<THistoryRow> Months; // the last twelve months, the current one first
};

// Compose what the window shows from History, the counter's start (line 1), the reset day, the plan and Now.
THistoryDisplay ComposeHistory(const THistory& History, const std::string& StartDateText, int ResetDay,
                               int32_t PlanHours, const TDateTime& Now);
// Answer the height in whole pixels of Seconds on an axis Pixels high that tops at Display.AxisSeconds.
int32_t HistoryPixels(const THistoryDisplay& Display, int64_t Seconds, int32_t Pixels);
// Answer the French name of Month, 1 to 12: "décembre".
const char* FrenchMonthName(int Month);

// The chart's colours as the display records hold them (0x00BBGGRR): a day within the daily share, a day over
// it, the share's line.
inline constexpr int32_t HistoryWithinColor = 0xD87D3B;
inline constexpr int32_t HistoryOverColor = 0x1F6CE0;
inline constexpr int32_t HistoryShareColor = 0x281CC0;
// Answer whether the table's Column holds figures, which line up on the right (the month's name lines up on
// the left).
constexpr bool HistoryFiguresColumn(size_t Column) { return Column > 0; }
// Answer the cells of the table's row Row of Display, one a column in the columns' order; none past the rows.
std::vector<std::string> HistoryCells(const THistoryDisplay& Display, size_t Row);

// The days' numbers under the chart's plot: the widest of them, the room a number needs beside its text and
// the gap between the plot and the numbers, in pixels at 96 dpi.
inline constexpr const char* HistoryWidestDay = "31";
inline constexpr int32_t HistoryDayMargin = 6;
inline constexpr int32_t HistoryDayGap = 3;

// One day's place across the chart's plot, in pixels from the plot's left edge and up from its bottom.
struct THistorySlot {
  int32_t Left = 0;      // the day's slot
  int32_t Width = 0;     // at least 1
  int32_t BarLeft = 0;   // the bar: seven tenths of the slot, centred in it
  int32_t BarWidth = 0;  // at least 1
  int32_t BarHeight = 0; // 0 for a day of no time
  bool Labelled = false; // the day's number is written under the slot
};
// Answer where Display's bars stand on a plot PlotWidth x PlotHeight pixels whose day numbers each need
// LabelWidth pixels (the widest, "31", with its margin): every day is numbered, or every nth when the numbers
// would touch, and today always.
std::vector<THistorySlot> HistorySlots(const THistoryDisplay& Display, int32_t PlotWidth, int32_t PlotHeight,
                                       int32_t LabelWidth);
// Answer the bar whose slot holds the point X pixels from the left edge of a plot PlotWidth wide, or -1 when
// X is outside the plot.
int32_t HistoryBarAt(const THistoryDisplay& Display, int32_t PlotWidth, int32_t X);
// Answer the bar whose tip shows for the point X, Y pixels from the top left corner of a plot PlotWidth x
// PlotHeight with NumbersHeight pixels of days' numbers under it (their gap included): the bar of the slot
// under the point from the plot's top down to the numbers' bottom, else -1.
int32_t HistoryTipAt(const THistoryDisplay& Display, int32_t PlotWidth, int32_t PlotHeight, int32_t NumbersHeight,
                     int32_t X, int32_t Y);
// Answer how high above the bottom of a plot PlotHeight pixels high the daily share's line runs, or -1 when
// Display has no share to draw.
int32_t HistoryShareHeight(const THistoryDisplay& Display, int32_t PlotHeight);

// The history window's presenter: reads the journal beside the counter file and composes the display.
class THistoryPresenter {
public:
  // Read the journal through File; State and Clock give the term, the plan and today.
  THistoryPresenter(TJournalFile& File, const TCounterState& State, TClock& Clock)
      : FFile(File), FState(State), FClock(Clock)
  {
  }
  // Read the journal again and compose the display.  Raises TJournalError; the display then stays as it was.
  void Refresh();
  // Answer what to show.
  const THistoryDisplay& Display() const { return FDisplay; }

private:
  TJournalFile& FFile;
  const TCounterState& FState;
  TClock& FClock;
  THistoryDisplay FDisplay;
};
