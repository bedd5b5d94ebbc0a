// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TQtAppPort.h"
#include "desktop/qt/TWindowSet.h"

#include <QCoreApplication>

#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/HelpWindow.h"
#include "desktop/qt/windows/WindowHelpers.h"

void TQtAppPort::ShowHelpWindow()
{
  if (WindowSet != nullptr)
    ShowInFront(WindowSet->Form4());
  else
    ShowInFront(Form4);
}

void TQtAppPort::ShowBanner()
{
  if (Form1 != nullptr)
    Form1->setVisible(true);
}

void TQtAppPort::Terminate()
{
  // exit rather than quit: quit asks every window to close, and the banner refuses.
  QCoreApplication::exit(0);
}
