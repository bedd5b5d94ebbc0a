#include "desktop/qt/TQtBeep.h"

#include <QApplication>

void TQtBeep::Beep()
{
  QApplication::beep();
}
