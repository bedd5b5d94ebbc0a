// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "desktop/presenter/TTexts.h"
#include "desktop/qt/widgets/TRawText.h"
#include "desktop/qt/windows/WindowHelpers.h"

// Set in the constructor and cleared in the destructor only while it still points at that box.
TVerAboutBox* VerAboutBox = nullptr;

namespace {

// A yellow panel with a lowered outer and a raised inner bevel.
class TBevelPanel : public QWidget {
public:
  // paintEvent fills the whole panel, so no background erase is needed.
  explicit TBevelPanel(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter Painter(this);
    const QRect Area = rect();
    Painter.fillRect(Area, QColor(255, 255, 0));
    const QColor Shadow(128, 128, 128);
    const QColor Light(255, 255, 255);
    // The outer ring is lowered: shadow above and left, light below and right.
    DrawBevel(Painter, Area, Shadow, Light);
    // One pixel inside, the colours swap to raise the inner ring.
    DrawBevel(Painter, Area.adjusted(1, 1, -1, -1), Light, Shadow);
  }

private:
  // Draw a one-pixel bevel: TopLeft on the upper and left edges, BottomRight on the others.
  static void DrawBevel(QPainter& Painter, const QRect& Area, const QColor& TopLeft, const QColor& BottomRight)
  {
    Painter.setPen(TopLeft);
    Painter.drawLine(Area.topLeft(), Area.topRight());
    Painter.drawLine(Area.topLeft(), Area.bottomLeft());
    Painter.setPen(BottomRight);
    Painter.drawLine(Area.bottomLeft(), Area.bottomRight());
    Painter.drawLine(Area.topRight(), Area.bottomRight());
  }
};

// Build a label of the box at (X, Y) with its resting caption.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y)
{
  auto* Label = new TRawLabel(Caption, Parent);
  Label->setObjectName(QLatin1String(Name));
  // The version information is read from a file: shown as it is, never as markup.
  Label->setTextFormat(Qt::PlainText);
  Label->move(X, Y);
  // The label is sized to its resting caption; once the caption changes it must be sized again, as
  // FormShow does.
  Label->adjustSize();
  return Label;
}

} // namespace

// A frameless top-level window that stays above the others.
TVerAboutBox::TVerAboutBox(std::string ExePath)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FExePath(std::move(ExePath))
{
  VerAboutBox = this;
  setObjectName(QStringLiteral("VerAboutBox"));
  setWindowTitle(QString::fromUtf8(AboutBoxCaption));
  setFont(FormFont());
  // Fixed at 272 by 83: the 57 px panel, then the button from y = 58 with a height of 25.
  setFixedSize(272, 83);

  pnlCadre = new TBevelPanel(this);
  pnlCadre->setObjectName(QStringLiteral("pnlCadre"));
  pnlCadre->setGeometry(0, 0, 272, 57);
  imgProgramIcon = new QLabel(pnlCadre);
  imgProgramIcon->setObjectName(QStringLiteral("imgProgramIcon"));
  imgProgramIcon->setGeometry(8, 8, 37, 37);
  imgProgramIcon->setScaledContents(true);
  // A 32 × 32 pixmap that setScaledContents stretches to fill the 37 × 37 label.
  imgProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  lblProductName = MakeLabel(pnlCadre, "lblProductName", QStringLiteral("Nom du produit"), 46, 6);
  lblVersion = MakeLabel(pnlCadre, "lblVersion", QStringLiteral("lblVersion"), 46, 18);
  lblCopyright = MakeLabel(pnlCadre, "lblCopyright", QStringLiteral("lblCopyright"), 46, 30);
  lblLicence = MakeLabel(pnlCadre, "lblLicence", QString::fromUtf8(LicenceLine), 46, 42);

  Button1 = new TRawButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(0, 58, 273, 25);
  connect(Button1, &QPushButton::clicked, this, &TVerAboutBox::Button1Click);

  Timer1 = new QTimer(this);
  Timer1->setInterval(SplashInterval);
  connect(Timer1, &QTimer::timeout, this, &TVerAboutBox::Timer1Timer);
  // The timer starts while the box is still hidden, so ticks arrive before it is shown; the splash
  // presenter counts them.
  FormCreate();
}

TVerAboutBox::~TVerAboutBox()
{
  // Leaves the global alone when it already points at another box.
  if (VerAboutBox == this)
    VerAboutBox = nullptr;
}

void TVerAboutBox::FormCreate()
{
  Timer1->start();
}

void TVerAboutBox::GetVersionValue(TInfo Key, std::string& Value) const
{
  QueryVersionValue(FExePath, Key, Value);
}

void TVerAboutBox::FormShow()
{
  // The presenter's tick count is reset before the texts are filled.
  FSplash.FormShow();
  const TAboutBoxTexts Texts = AboutBoxTexts(FExePath);
  lblProductName->setText(ToQString(Texts.lblProductName));
  lblVersion->setText(ToQString(Texts.lblVersion));
  lblCopyright->setText(ToQString(Texts.lblCopyright));
  // Sized to the real texts, since MakeLabel sized them for their placeholder captions.
  for (QLabel* Label : {lblProductName, lblVersion, lblCopyright})
    Label->adjustSize();
}

void TVerAboutBox::Timer1Timer()
{
  // The box closes once the presenter reports that the splash's time is up.
  if (FSplash.Timer1Timer())
    close();
}

void TVerAboutBox::Button1Click()
{
  hide();
  close();
}

void TVerAboutBox::showEvent(QShowEvent* Event)
{
  // Only a show asked for by the program re-centres the box and refills it; a spontaneous show
  // from the window system leaves both alone.
  if (!Event->spontaneous()) {
    CentreOnScreen(this);
    FormShow();
  }
  QWidget::showEvent(Event);
}
