// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TQtBeep.h"

#include <QApplication>

// Rings the window system's bell through Qt, with no result.
void TQtBeep::Beep()
{
  QApplication::beep();
}
