// SPDX-License-Identifier: GPL-3.0-or-later
// The history window's bar chart, painted with QPainter from the presenter's display.
#pragma once
#include <QWidget>

#include "desktop/presenter/THistoryPresenter.h"

// Bars of the term's days in hours, the hour axis with its marks, the plan's daily share as a dashed line,
// and its legend.  Heights come from the presenter; the widget only places and paints them.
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

  // The colours: a day within the share, a day over it, the share's line.
  static QColor WithinColor() { return QColor(0x3b, 0x7d, 0xd8); }
  static QColor OverColor() { return QColor(0xe0, 0x6c, 0x1f); }
  static QColor ShareColor() { return QColor(0xc0, 0x1c, 0x28); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  // Show the tip of the bar under the pointer.
  bool event(QEvent* Event) override;

private:
  // Answer the bar under the point At, or -1.
  int BarAt(QPoint At) const;

  THistoryDisplay FDisplay;
};
