// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/THistoryChart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "desktop/qt/widgets/QtValues.h"

namespace {

// Answer the rectangle of Slot's bar on Plot, standing on its bottom edge.
QRect SlotBar(const QRect& Plot, const THistorySlot& Slot)
{
  // Qt's bottom() is top + height - 1, so the + 1 puts the bar's last row on the plot's last row:
  // with a plot bottom of 200 and a BarHeight of 50, the bar covers rows 151 to 200. BarLeft is
  // measured from the plot's left edge.
  return QRect(Plot.left() + Slot.BarLeft, Plot.bottom() + 1 - Slot.BarHeight, Slot.BarWidth, Slot.BarHeight);
}

} // namespace

THistoryChart::THistoryChart(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("Chart1"));
  // paintEvent fills the whole widget first, so Qt need not erase the background beforehand.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistoryChart::Render(const THistoryDisplay& Display)
{
  FDisplay = Display;
  // The geometry queries see the new display at once; update only schedules the paint.
  update();
}

QRect THistoryChart::PlotRect() const
{
  const QFontMetrics Metrics = fontMetrics();
  int Widest = 0;
  for (const THistoryTick& Tick : FDisplay.Ticks)
    Widest = std::max(Widest, Metrics.horizontalAdvance(ToQString(Tick.Label)));
  const int Line = Metrics.height();
  // The plot starts 12 px right of the widest tick label: labels up to 30 px wide put its left
  // edge at x = 42.
  const int Left = Widest + 12;
  // Half a line plus 6 px lets the top tick's label, centred on its line, stay inside the widget.
  const int Top = Line / 2 + 6;
  // Under the plot: the days' numbers, then the legend.
  const int Bottom = 2 * Line + 14;
  // Width and height are kept at least 1, so a tiny widget still hands the presenter a non-empty
  // plot.
  return QRect(Left, Top, std::max(width() - Left - 12, 1), std::max(height() - Top - Bottom, 1));
}

std::vector<THistorySlot> THistoryChart::Slots(const QRect& Plot) const
{
  // Slots are worked out afresh on each call from the current font and size, so painting, BarRect
  // and the hit test agree.
  return HistorySlots(FDisplay, Plot.width(), Plot.height(), DayLabelWidth());
}

int THistoryChart::DayLabelWidth() const
{
  // The presenter uses this width to choose which slots are Labelled.
  return fontMetrics().horizontalAdvance(QString::fromUtf8(HistoryWidestDay)) + HistoryDayMargin;
}

int THistoryChart::NumbersHeight() const { return HistoryDayGap + fontMetrics().height(); }

QRect THistoryChart::BarRect(size_t Index) const
{
  const QRect Plot = PlotRect();
  const std::vector<THistorySlot> Placed = Slots(Plot);
  // An index past the slots, or a bar of no height, gives an empty QRect.
  if (Index >= Placed.size() || Placed[Index].BarHeight <= 0)
    return {};
  return SlotBar(Plot, Placed[Index]);
}

int THistoryChart::ShareLineHeight() const { return HistoryShareHeight(FDisplay, PlotRect().height()); }

int THistoryChart::BarAt(QPoint At) const
{
  const QRect Plot = PlotRect();
  // The pointer is made relative to the plot's top-left corner before the presenter tests it.
  return HistoryTipAt(FDisplay, Plot.width(), Plot.height(), NumbersHeight(), At.x() - Plot.left(),
                      At.y() - Plot.top());
}

bool THistoryChart::event(QEvent* Event)
{
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const int Index = BarAt(Help->pos());
    // BarAt's index is taken straight as an index into FDisplay.Bars.
    if (Index >= 0)
      QToolTip::showText(Help->globalPos(), ToQString(FDisplay.Bars[size_t(Index)].Tip), this);
    else
      QToolTip::hideText();
    // Every tooltip event is taken here; with no bar under the pointer, the earlier tip is hidden
    // so it does not linger.
    return true;
  }
  return QWidget::event(Event);
}

void THistoryChart::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().color(QPalette::Base));
  // Without antialiasing, one-pixel grid lines and bar edges fall on whole pixels.
  Painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect Plot = PlotRect();
  const QFontMetrics Metrics = fontMetrics();
  const QColor Text = palette().color(QPalette::Text);
  QColor Grid = palette().color(QPalette::Mid);
  Grid.setAlpha(110);

  // The hour marks: a light line across the plot and the figure at its left.
  for (const THistoryTick& Tick : FDisplay.Ticks) {
    // Tick heights count up from the plot's bottom row.
    const int Y = Plot.bottom() - HistoryPixels(FDisplay, Tick.Seconds, Plot.height());
    Painter.setPen(QPen(Grid, 1));
    Painter.drawLine(Plot.left(), Y, Plot.right(), Y);
    Painter.setPen(Text);
    // The label's box runs from x = 0 to 6 px left of the plot and is centred on the tick's line.
    Painter.drawText(QRect(0, Y - Metrics.height() / 2, Plot.left() - 6, Metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, ToQString(Tick.Label));
  }

  // The bars where the presenter places them, today's slot marked, and the days' numbers it keeps.
  const std::vector<THistorySlot> Placed = Slots(Plot);
  const int Widest = DayLabelWidth();
  for (size_t I = 0; I < Placed.size(); ++I) {
    const THistorySlot& Slot = Placed[I];
    const THistoryBar& Bar = FDisplay.Bars[I];
    if (Bar.Kind == THistoryDayKind::Today) {
      QColor Mark = palette().color(QPalette::Highlight);
      Mark.setAlpha(40);
      // Today's tint fills the whole height of its slot and is painted before the bar, so the bar
      // covers it.
      Painter.fillRect(QRect(Plot.left() + Slot.Left, Plot.top(), Slot.Width, Plot.height()), Mark);
    }
    if (Slot.BarHeight > 0)
      Painter.fillRect(SlotBar(Plot, Slot), ColorFromValue(Bar.OverShare ? HistoryOverColor : HistoryWithinColor));
    if (Slot.Labelled) {
      QFont Font = font();
      Font.setBold(Bar.Number.Bold);
      Painter.setFont(Font);
      Painter.setPen(Bar.Number.Grey ? palette().color(QPalette::PlaceholderText) : Text);
      const int Middle = Plot.left() + Slot.Left + Slot.Width / 2;
      // The box is 2 × Widest wide and centred on the slot, so a number may spread past a narrow
      // slot; it sits HistoryDayGap below the plot.
      Painter.drawText(QRect(Middle - Widest, Plot.bottom() + 1 + HistoryDayGap, 2 * Widest, Metrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop, ToQString(Bar.Label));
      // Restores the normal weight that Bar.Number.Bold may have changed.
      Painter.setFont(font());
    }
  }
  // The axis.
  Painter.setPen(QPen(Text, 1));
  // Drawn after the bars, so the axis covers their bottom row.
  Painter.drawLine(Plot.left(), Plot.bottom(), Plot.right(), Plot.bottom());

  // The daily share's line across the term, and the legend that names it.
  const int LegendTop = Plot.bottom() + Metrics.height() + 10;
  int LegendLeft = Plot.left();
  const int Share = ShareLineHeight();
  // -1 means no share line: no dash is drawn, and the legend text starts at the plot's left.
  if (Share >= 0) {
    QPen Pen(ColorFromValue(HistoryShareColor), 2, Qt::DashLine);
    Painter.setPen(Pen);
    const int Y = Plot.bottom() - Share;
    Painter.drawLine(Plot.left(), Y, Plot.right(), Y);
    const int Middle = LegendTop + Metrics.height() / 2;
    Painter.drawLine(LegendLeft, Middle, LegendLeft + 24, Middle);
    // A 24 px sample dash, then 8 px of space before the text.
    LegendLeft += 32;
  }
  Painter.setPen(Text);
  const QString Legend = ToQString(FDisplay.ShareLegend);
  Painter.drawText(QRect(LegendLeft, LegendTop, Plot.right() - LegendLeft, Metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, Legend);
  if (FDisplay.OverLegend.empty())
    return;
  // Then a swatch of the colour of the days over the share, and what it means.
  LegendLeft += Metrics.horizontalAdvance(Legend) + 24;
  // The swatch's side is two thirds of the ascent (an ascent of 12 gives 8 px), centred in the
  // line.
  const int Swatch = Metrics.ascent() * 2 / 3;
  Painter.fillRect(QRect(LegendLeft, LegendTop + (Metrics.height() - Swatch) / 2, Swatch, Swatch),
                   ColorFromValue(HistoryOverColor));
  LegendLeft += Swatch + 8;
  // The width is clamped to 0 once the legends run past the plot's right edge.
  Painter.drawText(QRect(LegendLeft, LegendTop, std::max(Plot.right() - LegendLeft, 0), Metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, ToQString(FDisplay.OverLegend));
}
