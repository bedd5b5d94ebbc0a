// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/THistoryChart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "desktop/qt/widgets/QtValues.h"

THistoryChart::THistoryChart(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("Chart1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistoryChart::Render(const THistoryDisplay& Display)
{
  FDisplay = Display;
  update();
}

QRect THistoryChart::PlotRect() const
{
  const QFontMetrics Metrics = fontMetrics();
  int Widest = 0;
  for (const THistoryTick& Tick : FDisplay.Ticks)
    Widest = std::max(Widest, Metrics.horizontalAdvance(ToQString(Tick.Label)));
  const int Line = Metrics.height();
  const int Left = Widest + 12;
  const int Top = Line / 2 + 6;
  // Under the plot: the days' numbers, then the legend.
  const int Bottom = 2 * Line + 14;
  return QRect(Left, Top, std::max(width() - Left - 12, 1), std::max(height() - Top - Bottom, 1));
}

QRect THistoryChart::BarRect(size_t Index) const
{
  if (Index >= FDisplay.Bars.size())
    return {};
  const QRect Plot = PlotRect();
  const double Slot = double(Plot.width()) / double(FDisplay.Bars.size());
  const int Width = std::max(1, int(Slot * 0.7));
  const int Left = Plot.left() + int(Slot * double(Index) + (Slot - Width) / 2);
  const int Height = HistoryPixels(FDisplay, FDisplay.Bars[Index].Seconds, Plot.height());
  if (Height <= 0)
    return {};
  return QRect(Left, Plot.bottom() + 1 - Height, Width, Height);
}

int THistoryChart::ShareLineHeight() const
{
  if (FDisplay.DailyShareSeconds <= 0)
    return -1;
  return HistoryPixels(FDisplay, FDisplay.DailyShareSeconds, PlotRect().height());
}

int THistoryChart::BarAt(QPoint At) const
{
  const QRect Plot = PlotRect();
  if (FDisplay.Bars.empty() || At.x() < Plot.left() || At.x() > Plot.right() || At.y() > Plot.bottom() + fontMetrics().height() + 4)
    return -1;
  const double Slot = double(Plot.width()) / double(FDisplay.Bars.size());
  return std::clamp(int((At.x() - Plot.left()) / Slot), 0, int(FDisplay.Bars.size()) - 1);
}

bool THistoryChart::event(QEvent* Event)
{
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const int Index = BarAt(Help->pos());
    if (Index >= 0)
      QToolTip::showText(Help->globalPos(), ToQString(FDisplay.Bars[size_t(Index)].Tip), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(Event);
}

void THistoryChart::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().color(QPalette::Base));
  Painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect Plot = PlotRect();
  const QFontMetrics Metrics = fontMetrics();
  const QColor Text = palette().color(QPalette::Text);
  QColor Grid = palette().color(QPalette::Mid);
  Grid.setAlpha(110);

  // The hour marks: a light line across the plot and the figure at its left.
  for (const THistoryTick& Tick : FDisplay.Ticks) {
    const int Y = Plot.bottom() - HistoryPixels(FDisplay, Tick.Seconds, Plot.height());
    Painter.setPen(QPen(Grid, 1));
    Painter.drawLine(Plot.left(), Y, Plot.right(), Y);
    Painter.setPen(Text);
    Painter.drawText(QRect(0, Y - Metrics.height() / 2, Plot.left() - 6, Metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, ToQString(Tick.Label));
  }

  // The bars, and each day's number under its slot: every nth when they would touch.
  const size_t Count = FDisplay.Bars.size();
  const double Slot = Count > 0 ? double(Plot.width()) / double(Count) : 1;
  const int Widest = Metrics.horizontalAdvance(QStringLiteral("31")) + 6;
  const int Every = std::max(1, int((Widest + Slot - 1) / Slot));
  for (size_t I = 0; I < Count; ++I) {
    const THistoryBar& Bar = FDisplay.Bars[I];
    const int SlotLeft = Plot.left() + int(Slot * double(I));
    if (Bar.Kind == THistoryDayKind::Today) {
      QColor Mark = palette().color(QPalette::Highlight);
      Mark.setAlpha(40);
      Painter.fillRect(QRect(SlotLeft, Plot.top(), std::max(1, int(Slot)), Plot.height()), Mark);
    }
    const QRect Rect = BarRect(I);
    if (!Rect.isEmpty())
      Painter.fillRect(Rect, Bar.OverShare ? OverColor() : WithinColor());
    if (I % size_t(Every) == 0 || Bar.Kind == THistoryDayKind::Today) {
      QFont Font = font();
      Font.setBold(Bar.Kind == THistoryDayKind::Today);
      Painter.setFont(Font);
      Painter.setPen(Bar.Kind == THistoryDayKind::Future ? palette().color(QPalette::PlaceholderText) : Text);
      Painter.drawText(QRect(SlotLeft + int(Slot / 2) - Widest, Plot.bottom() + 4, 2 * Widest, Metrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop, ToQString(Bar.Label));
      Painter.setFont(font());
    }
  }
  // The axis.
  Painter.setPen(QPen(Text, 1));
  Painter.drawLine(Plot.left(), Plot.bottom(), Plot.right(), Plot.bottom());

  // The daily share's line across the term, and the legend that names it.
  const int LegendTop = Plot.bottom() + Metrics.height() + 10;
  int LegendLeft = Plot.left();
  const int Share = ShareLineHeight();
  if (Share >= 0) {
    QPen Pen(ShareColor(), 2, Qt::DashLine);
    Painter.setPen(Pen);
    const int Y = Plot.bottom() - Share;
    Painter.drawLine(Plot.left(), Y, Plot.right(), Y);
    const int Middle = LegendTop + Metrics.height() / 2;
    Painter.drawLine(LegendLeft, Middle, LegendLeft + 24, Middle);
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
  const int Swatch = Metrics.ascent() * 2 / 3;
  Painter.fillRect(QRect(LegendLeft, LegendTop + (Metrics.height() - Swatch) / 2, Swatch, Swatch), OverColor());
  LegendLeft += Swatch + 8;
  Painter.drawText(QRect(LegendLeft, LegendTop, std::max(Plot.right() - LegendLeft, 0), Metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, ToQString(FDisplay.OverLegend));
}
