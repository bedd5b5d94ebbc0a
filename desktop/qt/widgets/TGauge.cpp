// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/TGauge.h"

#include "desktop/presenter/TWindowPresenters.h"

#include <QEvent>
#include <QPainter>

TGauge::TGauge(QWidget* Parent) : QWidget(Parent) {}

void TGauge::SetKind(TGaugeKind Value)
{
  Assign(FKind, Value);
}

void TGauge::SetBorderStyle(TGaugeBorder Value)
{
  Assign(FBorderStyle, Value);
}

void TGauge::SetShowText(bool Value)
{
  Assign(FShowText, Value);
}

// Raising the minimum past the maximum drags the maximum along, then the old position is clamped
// again: 50 on 0..30 at 20 gives 50..50 at 50.
void TGauge::SetMinValue(int32_t Value)
{
  FMinValue = Value;
  if (FMaxValue < Value)
    FMaxValue = Value;
  SetProgress(FProgress);
}

void TGauge::SetMaxValue(int32_t Value)
{
  FMaxValue = Value;
  // As in SetMinValue, a maximum below the minimum pulls the minimum down to it.
  if (FMinValue > Value)
    FMinValue = Value;
  SetProgress(FProgress);
}

void TGauge::SetProgress(int32_t Value)
{
  FProgress = Value < FMinValue ? FMinValue : Value > FMaxValue ? FMaxValue : Value;
  update();
}

void TGauge::SetForeColor(int32_t Value)
{
  Assign(FForeColor, Value);
}

void TGauge::SetBackColor(int32_t Value)
{
  Assign(FBackColor, Value);
}

void TGauge::Render(const TGaugeState& State)
{
  FMinValue = State.MinValue;
  // An inverted record such as 10..5 becomes 10..10, so the clamp below has a range; the colours
  // get no repaint of their own, since SetProgress repaints once.
  FMaxValue = State.MaxValue < State.MinValue ? State.MinValue : State.MaxValue;
  FForeColor = State.ForeColor;
  FBackColor = State.BackColor;
  SetProgress(State.Progress);
}

TGaugeState TGauge::State() const
{
  return {FMinValue, FMaxValue, FProgress, FForeColor, FBackColor};
}

int32_t TGauge::PercentDone() const
{
  return GaugePercent(State());
}

QString TGauge::Text() const
{
  return QString::fromStdString(GaugeText(State()));
}

QColor TGauge::ColorOf(int32_t Color)
{
  if (Color == clNone)
    return QColor();
  // The low byte is red, then green, then blue: 0x0000FF gives pure red.
  return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

void TGauge::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  QRect Inner = rect();
  // The one-pixel frame takes the outer edge, so background and bar are painted inside it.
  if (FBorderStyle == bsSingle)
    Inner.adjust(1, 1, -1, -1);

  const QColor Back = ColorOf(FBackColor);
  const QColor Fore = ColorOf(FForeColor);
  if (Back.isValid())
    Painter.fillRect(Inner, Back);

  // The bar in whole pixels, in proportion to Progress within the bounds.
  QRect Bar;
  if (FKind == gkHorizontalBar) {
    const int Width = GaugeBarLength(State(), Inner.width());
    Bar = QRect(Inner.left(), Inner.top(), Width, Inner.height());
  } else {
    const int Height = GaugeBarLength(State(), Inner.height());
    // The vertical bar grows up from the bottom edge: with Inner rows 1..20, a length of 5 covers
    // rows 16..20.
    Bar = QRect(Inner.left(), Inner.bottom() + 1 - Height, Inner.width(), Height);
  }
  if (Fore.isValid() && !Bar.isEmpty())
    Painter.fillRect(Bar, Fore);

  if (FShowText) {
    // Over the bar the text takes the back colour, elsewhere the fore colour.
    const QColor Plain = palette().color(QPalette::WindowText);
    // Drawing the same centred text twice under complementary clips keeps it legible where the
    // bar's edge crosses it; a clNone colour falls back to the palette's window text.
    QRegion Rest = QRegion(Inner).subtracted(Bar);
    Painter.setClipRegion(Rest);
    Painter.setPen(Fore.isValid() ? Fore : Plain);
    Painter.drawText(Inner, Qt::AlignCenter, Text());
    if (!Bar.isEmpty()) {
      Painter.setClipRect(Bar);
      Painter.setPen(Back.isValid() ? Back : Plain);
      Painter.drawText(Inner, Qt::AlignCenter, Text());
    }
    Painter.setClipping(false);
  }

  if (FBorderStyle == bsSingle) {
    Painter.setPen(Qt::black);
    // A one-pixel pen outlines one pixel past the rectangle's right and bottom, hence the shrink
    // by one.
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TGauge::changeEvent(QEvent* Event)
{
  if (Event->type() == QEvent::EnabledChange)
    setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
  QWidget::changeEvent(Event);
}
