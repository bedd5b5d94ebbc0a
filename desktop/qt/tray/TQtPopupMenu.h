// SPDX-License-Identifier: GPL-3.0-or-later
// The banner's Qt popup menu as the tray icon component's menu.
#pragma once
#include <QMenu>
#include <QPoint>

#include "desktop/presenter/TTrayIcon.h"

// A Qt popup menu as the component's MenuPop.
class TQtPopupMenu : public TTrayMenu {
public:
  // Wrap Menu, which must outlive this object.
  explicit TQtPopupMenu(QMenu* Menu) : FMenu(Menu) {}
  // Pop the menu up at (X, Y).
  void Popup(int32_t X, int32_t Y) override { FMenu->popup(QPoint(X, Y)); }
  // Answer the Qt menu.
  QMenu* Menu() const { return FMenu; }

private:
  QMenu* FMenu;
};
