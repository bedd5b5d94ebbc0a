// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/GaugeWindow.h"

#include <QLabel>
#include <QShowEvent>

#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/windows/WindowHelpers.h"

// Builds the enlarged gauge window: a vertical-bar TGauge across the full width, with a centred
// label beneath it for the pace text. LayOut sizes the window from that label's visibility, so the
// pace strip adds Form3PaceHeight only while there is a pace to show. Render pushes the gauge's
// display record only when GaugeShows answers false for it. It lays the window out again only when
// the pace text changes.
TForm3* Form3 = nullptr;

TForm3::TForm3(TDesktopServices& Services)
    // A dialog frame: caption and close button, no resizing, no maximising.  A window rather than a dialog,
    // as some window managers keep a parentless dialog in the taskbar whatever it asks.
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint),
      FServices(Services)
{
  Form3 = this;
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QString::fromUtf8(Form3Caption));
  setFont(FormFont());
  setFixedSize(Form3Width, Form3GaugeHeight);

  Gauge1 = new TGauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->SetKind(TGauge::gkVerticalBar);
  Gauge1->SetBorderStyle(TGauge::bsSingle);
  Gauge1->SetShowText(true);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  // Hidden until Render finds a non-empty pace, so the first LayOut gives the strip zero height.
  Label1->hide();
  LayOut();
  Render();
}

void TForm3::LayOut()
{
  // isVisibleTo answers from the label's own hidden flag, so this works even before the window
  // itself has been shown.
  const int PaceHeight = Label1->isVisibleTo(this) ? Form3PaceHeight : 0;
  setFixedSize(Form3Width, Form3GaugeHeight + PaceHeight);
  Gauge1->setGeometry(0, 0, Form3Width, Form3GaugeHeight);
  Label1->setGeometry(0, Form3GaugeHeight, Form3Width, PaceHeight);
}

TForm3::~TForm3()
{
  if (Form3 == this)
    Form3 = nullptr;
}

void TForm3::Render()
{
  if (!GaugeShows(*Gauge1, FServices.Display.Form3.Gauge1))
    Gauge1->Render(FServices.Display.Form3.Gauge1);
  const std::string Pace = GaugePaceText(FServices.Display.Pace);
  if (Pace != FShownPace) {
    FShownPace = Pace;
    Label1->setText(QString::fromStdString(Pace));
    // An empty pace hides the strip, and LayOut then shrinks the window back to the gauge's height
    // alone.
    Label1->setVisible(!Pace.empty());
    LayOut();
  }
}

void TForm3::showEvent(QShowEvent* Event)
{
  // Only a show the program asks for recentres the window; a spontaneous one from the window
  // system keeps its place.
  if (!Event->spontaneous())
    CentreOnScreen(this);
  QWidget::showEvent(Event);
}

void TForm3::resizeEvent(QResizeEvent* Event)
{
  Gauge1->setGeometry(0, 0, width(), Form3GaugeHeight);
  QWidget::resizeEvent(Event);
}
