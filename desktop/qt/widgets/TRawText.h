// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawn from a font file's glyphs, without the application's font database.
#pragma once
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QString>
#include <optional>

class QPainter;

// One face of a font at one pixel size, found through fontconfig and drawn
// with its glyphs as they come, in the font engine Qt's own texts use, with
// the same hinting and antialiasing.  Qt's way to a text builds its font
// database from every installed font and shapes with HarfBuzz: some 1.6 MB
// and a few milliseconds, paid before the first window could show.  The
// splash and the banner, which are all that shows at start, draw their
// texts with this instead; what is opened later uses Qt's own texts.
class TRawText {
public:
  // Answer the face that Font would be drawn with (its families in order,
  // its pixel size, weight and slant), or null when fontconfig finds none
  // or the font is not one this class can draw (a point size, a face in a
  // collection, underlined or struck out): Qt's own text then draws.
  static const TRawText* For(const QFont& Font);

  // One line of text laid out in the face: its glyphs, their pen positions from the origin, its width.
  struct TLine {
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
    qreal Width = 0;
  };
  // Lay Text out on one line; nothing where the face lacks one of its characters.
  std::optional<TLine> Lay(const QString& Text) const;
  // Answer the size of Line: its advances' sum, the face's ascent and descent.
  QSize Size(const TLine& Line) const;
  // Draw Line in Colour within Box, placed by Alignment as QPainter::drawText places one line.
  void Draw(QPainter& Painter, const QRectF& Box, Qt::Alignment Alignment, const TLine& Line,
            const QColor& Colour) const;

  // Ask fontconfig now, on the calling thread, for the face of Families at PixelSize, Weight (OpenType's
  // scale) and slant; For then finds the answer kept.  Safe on any thread, before the application exists.
  static void Prepare(const QStringList& Families, int PixelSize, int Weight, bool Italic);

  // Answer whether fontconfig knows the family Name (not a substitute of it); the answer is kept.  Safe on
  // any thread.
  static bool Installed(const QString& Name);

private:
  explicit TRawText(QRawFont Font) : FFont(std::move(Font)) {}

  QRawFont FFont;
};

// A plain-text label drawn through TRawText where its font allows it.
class TRawLabel : public QLabel {
public:
  using QLabel::QLabel;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// A push button whose caption is drawn through TRawText where its font allows it.
class TRawButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void paintEvent(QPaintEvent* Event) override;
};
