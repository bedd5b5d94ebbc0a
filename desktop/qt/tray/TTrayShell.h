// SPDX-License-Identifier: GPL-3.0-or-later
// What the Qt renderer adds to the portable tray (desktop/presenter/TTrayIcon.h):
// the images an icon id names, and the window that carries the taskbar entry.
#pragma once
#include <QIcon>
#include <cstdint>

#include "desktop/presenter/TTrayIcon.h"

class QWidget;

// Name Image by Id (a frame 0..2, ApplicationIcon, or an id from AddQtImage).
void SetQtImage(int32_t Id, const QIcon& Image);
// Give Image a fresh id of its own and answer it.
int32_t AddQtImage(const QIcon& Image);
// Answer the image Id names, an empty icon when none.
QIcon QtImage(int32_t Id);

// The tray shell port as the Qt windows hold it.
class TQtTrayShellPort : public TTrayShell {
public:
  // Name the window that carries the application's taskbar entry; shells without one ignore it.
  virtual void SetTaskbarWindow(QWidget* Window) { (void)Window; }
};
