// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11/ModalBox.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "desktop/x11/TX11Desktop.h"

namespace {

// Raises a modal box and hands it the keyboard once it is on screen.
class TModalBoxFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::Show) {
      auto* Box = static_cast<QWidget*>(Watched);
      QTimer::singleShot(0, Box, [Box] {
        Box->raise();
        Box->activateWindow();
      });
    }
    return false;
  }
};

// Answer the program's shown window that the window manager manages and a box may belong to: a stay-on-top
// one first; neither the banner, which no window manager sees, nor the splash, which closes itself.
QWidget* BoxOwner(const QWidget& Box)
{
  QWidget* Found = nullptr;
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    if (Window == &Box || !Window->isVisible() || Window->testAttribute(Qt::WA_DontShowOnScreen))
      continue;
    const Qt::WindowFlags Flags = Window->windowFlags();
    const Qt::WindowType Type = Window->windowType();
    if (Flags.testFlag(Qt::X11BypassWindowManagerHint) || (Type != Qt::Window && Type != Qt::Dialog) ||
        Window->objectName() == QLatin1String("VerAboutBox") || Window->isModal())
      continue;
    if (Found == nullptr || Flags.testFlag(Qt::WindowStaysOnTopHint))
      Found = Window;
  }
  return Found;
}

} // namespace

void PrepareModalBox(QWidget& Box)
{
  // Some window managers give a modal box a taskbar entry of its own unless it belongs to a window they manage.
  if (Box.parentWidget() == nullptr)
    if (QWidget* Owner = BoxOwner(Box))
      Box.setParent(Owner, Box.windowFlags());
  // The help and gauge windows stay on top: a box below them would look like a frozen program.
  Box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  Box.setWindowModality(Qt::ApplicationModal);
  Box.installEventFilter(new TModalBoxFilter(&Box));
  TX11Desktop::SkipTaskbar(&Box);
}
