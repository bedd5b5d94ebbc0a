// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "desktop/qt/widgets/TRawText.h"
#include "desktop/qt/windows/WindowHelpers.h"

namespace {

// Where a picture's dark pixels lie, and how much ink there is.
struct TInk {
  QRect Box;
  int Amount = 0;
};

TInk InkOf(const QImage& Picture)
{
  TInk Ink;
  const QImage Image = Picture.convertToFormat(QImage::Format_RGB32);
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const int Dark = 255 - qGray(Image.pixel(X, Y));
      if (Dark < 64)
        continue;
      Ink.Box |= QRect(X, Y, 1, 1);
      Ink.Amount += Dark;
    }
  return Ink;
}

// Draw Label (a QLabel or a TRawLabel) with Text in the forms' font, black on white, in a Width x 20 box.
QImage Draw(QLabel& Label, const QString& Text, Qt::Alignment Alignment, int Width = 200)
{
  Label.setTextFormat(Qt::PlainText);
  Label.setFont(FormFont());
  Label.setAlignment(Alignment);
  QPalette Palette = Label.palette();
  Palette.setColor(QPalette::Window, Qt::white);
  Palette.setColor(QPalette::WindowText, Qt::black);
  Label.setPalette(Palette);
  Label.setAutoFillBackground(true);
  Label.setText(Text);
  Label.setGeometry(0, 0, Width, 20);
  return Label.grab().toImage();
}

} // namespace

TEST(TRawText, FindsTheFaceOfTheFormsFontAndNoneForWhatItCannotDraw)
{
  ASSERT_NE(TRawText::For(FormFont()), nullptr) << "no face for the forms' font: is fonts-liberation2 installed?";
  EXPECT_EQ(TRawText::For(FormFont()), TRawText::For(FormFont())) << "a face is made once";
  QFont Points = FormFont();
  Points.setPointSize(8);
  QFont Underlined = FormFont();
  Underlined.setUnderline(true);
  EXPECT_EQ(TRawText::For(Points), nullptr);
  EXPECT_EQ(TRawText::For(Underlined), nullptr);
  EXPECT_TRUE(TRawText::Installed(QStringLiteral("Liberation Sans")));
  EXPECT_FALSE(TRawText::Installed(QStringLiteral("No Such Family Tavrelo")));
}

// The raw label puts its text where Qt's own label does, as wide and as dark, for every alignment.
TEST(TRawText, DrawsTheTextWhereQtsLabelDoes)
{
  const struct {
    const char* Text;
    Qt::Alignment Alignment;
  } Cases[] = {
      {"Déconnecté", Qt::AlignLeft | Qt::AlignVCenter},
      {"0h0m0s, depuis 01/12/2026 08:00:00", Qt::AlignHCenter | Qt::AlignVCenter},
      {"o/s ", Qt::AlignRight | Qt::AlignVCenter},
      {"Copyright l'équipe Tavrelo, 2003-2026", Qt::AlignLeft | Qt::AlignTop},
  };
  for (const auto& Case : Cases) {
    const QString Text = QString::fromUtf8(Case.Text);
    QLabel Plain;
    TRawLabel Raw;
    const TInk Expected = InkOf(Draw(Plain, Text, Case.Alignment));
    const TInk Drawn = InkOf(Draw(Raw, Text, Case.Alignment));
    ASSERT_FALSE(Expected.Box.isEmpty()) << Case.Text;
    EXPECT_NEAR(Drawn.Box.left(), Expected.Box.left(), 1) << Case.Text;
    EXPECT_NEAR(Drawn.Box.right(), Expected.Box.right(), 1) << Case.Text;
    EXPECT_NEAR(Drawn.Box.top(), Expected.Box.top(), 1) << Case.Text;
    EXPECT_NEAR(Drawn.Box.bottom(), Expected.Box.bottom(), 1) << Case.Text;
    EXPECT_NEAR(Drawn.Amount, Expected.Amount, Expected.Amount / 20) << Case.Text;
    // Sized to its text as Qt's label is: the banner's labels that grow to the right rely on it.
    Plain.adjustSize();
    Raw.adjustSize();
    EXPECT_NEAR(Raw.width(), Plain.width(), 1) << Case.Text;
    EXPECT_EQ(Raw.height(), Plain.height()) << Case.Text;
  }
}

// A character the face lacks is left to Qt's label, which takes it from another font: never a box.
TEST(TRawText, LeavesToQtWhatTheFaceLacks)
{
  const QString Text = QStringLiteral("Forfait \u4E2D\u6587");
  QLabel Plain;
  TRawLabel Raw;
  EXPECT_EQ(Draw(Raw, Text, Qt::AlignLeft | Qt::AlignVCenter), Draw(Plain, Text, Qt::AlignLeft | Qt::AlignVCenter));
  const QString Marked = QStringLiteral("Caf\u00E9");
  QLabel RichQt;
  TRawLabel RichRaw;
  RichQt.setTextFormat(Qt::RichText);
  RichRaw.setTextFormat(Qt::RichText);
  RichQt.setText(QStringLiteral("<b>%1</b>").arg(Marked));
  RichRaw.setText(QStringLiteral("<b>%1</b>").arg(Marked));
  RichQt.setGeometry(0, 0, 100, 20);
  RichRaw.setGeometry(0, 0, 100, 20);
  EXPECT_EQ(RichRaw.grab().toImage(), RichQt.grab().toImage());
}

// The button's caption sits where Qt's own button puts it.
TEST(TRawText, DrawsTheButtonsCaptionWhereQtsButtonDoes)
{
  QPushButton Plain(QStringLiteral("OK"));
  TRawButton Raw(QStringLiteral("OK"));
  for (QPushButton* Button : std::initializer_list<QPushButton*>{&Plain, &Raw}) {
    Button->setFont(FormFont());
    Button->setGeometry(0, 0, 273, 25);
  }
  const TInk Expected = InkOf(Plain.grab().toImage().copy(4, 4, 265, 17));
  const TInk Drawn = InkOf(Raw.grab().toImage().copy(4, 4, 265, 17));
  ASSERT_FALSE(Expected.Box.isEmpty());
  EXPECT_NEAR(Drawn.Box.left(), Expected.Box.left(), 1);
  EXPECT_NEAR(Drawn.Box.right(), Expected.Box.right(), 1);
  EXPECT_NEAR(Drawn.Box.top(), Expected.Box.top(), 1);
  EXPECT_NEAR(Drawn.Box.bottom(), Expected.Box.bottom(), 1);
}
