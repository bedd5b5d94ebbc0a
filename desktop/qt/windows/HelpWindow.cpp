// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/HelpWindow.h"

#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/presenter/TTexts.h"
#include "desktop/qt/windows/WindowHelpers.h"

TForm4* Form4 = nullptr;

TForm4::TForm4() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
  Form4 = this;
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QString::fromUtf8(Form4Caption));
  setFont(FormFont());
  // The client area of a 771 x 470 outer window with a caption and a sizeable frame.
  resize(763, 443);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFont(ArialFont(15));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setReadOnly(false);
  Memo1->setPlainText(ToQString(HelpText()));
  Layout->addWidget(Memo1);
  setFocusProxy(Memo1);

  RenderAlpha();
  Timer1 = new QTimer(this);
  Timer1->setInterval(FadeInterval);
  connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);
  Timer1->start();
}

TForm4::~TForm4()
{
  if (Form4 == this)
    Form4 = nullptr;
}

void TForm4::RenderAlpha()
{
  setWindowOpacity(FFade.AlphaBlendValue() / 255.0);
}

void TForm4::FormShow()
{
  FFade.FormShow();
  RenderAlpha();
  Timer1->start();
}

void TForm4::Timer1Timer()
{
  if (FFade.Timer1Timer())
    RenderAlpha();
  // Nothing changes past the full opacity: the timer sleeps until the next show.
  if (FFade.Done())
    Timer1->stop();
}

void TForm4::showEvent(QShowEvent* Event)
{
  if (!Event->spontaneous()) {
    CentreOnScreen(this);
    // FormShow runs after centring, and only for shows the program asks for, so a spontaneous show
    // from the window system does not replay the fade.
    FormShow();
  }
  QWidget::showEvent(Event);
}
