// SPDX-License-Identifier: GPL-3.0-or-later
// The history window's bar chart, painted with QPainter from the presenter's display.
#pragma once
#include <QWidget>
#include <vector>

#include "desktop/presenter/THistoryPresenter.h"

// Bars of the term's days in hours, the hour axis with its marks, the plan's daily share as a dashed line,
// and its legend.  Where each day's slot, bar and number go, the colours and which bar a point hits come from
// the presenter; the widget only measures its text and paints.
class THistoryChart : public QWidget {
  Q_OBJECT
public:
  explicit THistoryChart(QWidget* Parent);

  // Show Display.
  void Render(const THistoryDisplay& Display);
  // Answer the plot's rectangle inside the widget, where bars stand on its bottom edge.
  QRect PlotRect() const;
  // Answer the rectangle of bar Index, empty for a bar of no time.
  QRect BarRect(size_t Index) const;
  // Answer the height of the daily share's line above the plot's bottom, or -1 without a line.
  int ShareLineHeight() const;
  QSize sizeHint() const override { return {640, 280}; }
  QSize minimumSizeHint() const override { return {320, 180}; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  // Show the tip of the bar under the pointer.
  bool event(QEvent* Event) override;

private:
  // Answer where the presenter places the days on the plot Plot.
  std::vector<THistorySlot> Slots(const QRect& Plot) const;
  // Answer the room a day's number takes across the plot, its margin included.
  int DayLabelWidth() const;
  // Answer the height of the band of days' numbers under the plot, their gap included.
  int NumbersHeight() const;
  // Answer the bar whose tip shows at the point At, or -1.
  int BarAt(QPoint At) const;

  THistoryDisplay FDisplay;
};
