#include "desktop/windows/WindowHelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "desktop/qt/TX11Desktop.h"
#include "desktop/widgets/TGauge.h"
#include "resources/TResources.h"

void ShowInFront(QWidget* Window)
{
  if (Window == nullptr)
    return;
  Window->show();
  Window->raise();
  Window->activateWindow();
}

void CentreOnScreen(QWidget* Window)
{
  QScreen* Screen = Window->screen() != nullptr ? Window->screen() : QGuiApplication::primaryScreen();
  if (Screen == nullptr)
    return;
  const QRect Area = Screen->geometry();
  QRect Frame = Window->frameGeometry();
  Frame.moveCenter(Area.center());
  Window->move(Frame.topLeft());
}

namespace {

// Answer Family at PixelSize, falling back on fonts of the same metrics, then on any sans font.
QFont FontWithFallbacks(const QString& Family, int PixelSize)
{
  QFont Font(Family);
  // Liberation Sans has Arial's widths, so the texts keep to their places where the family is missing.
  Font.setFamilies({Family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
  Font.setStyleHint(QFont::SansSerif);
  Font.setPixelSize(PixelSize);
  return Font;
}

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

} // namespace

QFont FormFont(int PixelSize)
{
  return FontWithFallbacks(QStringLiteral("MS Sans Serif"), PixelSize);
}

QFont ArialFont(int PixelSize)
{
  return FontWithFallbacks(QStringLiteral("Arial"), PixelSize);
}

namespace {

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

std::string ResourceText(std::string_view Name)
{
  const TResource* Found = FindResource(Name);
  if (Found == nullptr)
    return {};
  return std::string(reinterpret_cast<const char*>(Found->Data), Found->Size);
}

bool GaugeShows(const TGauge& Gauge, const TGaugeState& State)
{
  return Gauge.MinValue() == State.MinValue && Gauge.MaxValue() == State.MaxValue &&
         Gauge.Progress() == State.Progress && Gauge.ForeColor() == State.ForeColor &&
         Gauge.BackColor() == State.BackColor;
}
