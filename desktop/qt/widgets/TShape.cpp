// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/widgets/TShape.h"

#include <QPainter>

#include "desktop/qt/widgets/QtValues.h"

TShape::TShape(QWidget* Parent, int32_t BrushColor, bool Outline)
    : QWidget(Parent), FBrushColor(BrushColor), FOutline(Outline)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::Render(const TShapeState& State)
{
  // Repaints only when the colour changes, not on every Render.
  if (State.BrushColor != FBrushColor) {
    FBrushColor = State.BrushColor;
    update();
  }
  // isVisibleTo compares the shape's own flag whether or not the parent is shown.
  if (State.Visible != isVisibleTo(parentWidget()))
    setVisible(State.Visible);
}

void TShape::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.fillRect(rect(), ColorFromValue(FBrushColor));
  if (FOutline) {
    Painter.setPen(Qt::black);
    // Shrinking by one pixel keeps the outline's right and bottom edges inside the widget.
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
