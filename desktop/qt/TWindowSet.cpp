#include "desktop/qt/TWindowSet.h"

#include "desktop/dbus/TQtTrayHostWatch.h"
#include "desktop/qt/TQtTrayShell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "desktop/presenter/TTexts.h"
#include "resources/TResources.h"
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/ConnectionStateWindow.h"
#include "desktop/qt/windows/GaugeWindow.h"
#include "desktop/qt/windows/HelpWindow.h"
#include "desktop/qt/windows/AboutBox.h"
#include "desktop/x11/TX11Desktop.h"

namespace {

// Answer the application icon, 32 x 32 and 16 x 16.
QIcon ApplicationIconImage()
{
  QIcon Icon;
  for (std::string_view Name : {IconResource32, IconResource16}) {
    QPixmap Picture;
    if (const TResource* Found = FindResource(Name))
      Picture.loadFromData(Found->Data, static_cast<uint>(Found->Size), "PNG");
    if (!Picture.isNull())
      Icon.addPixmap(Picture);
  }
  return Icon;
}

} // namespace

TWindowSet::TWindowSet(TDesktopServices& Services) : FServices(Services)
{
  const QIcon Icon = ApplicationIconImage();
  QApplication::setWindowIcon(Icon);
  SetQtImage(ApplicationIcon, Icon);
  FTrayApplication.Icon.SetImage(ApplicationIcon);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive && FTrayApplication.OnActivate)
      FTrayApplication.OnActivate(nullptr);
  });
  Services.Boundary.SetRender([this] { RenderAll(); });
  FDesktop = std::make_unique<TX11Desktop>();
  // A panel that hosts tray icons over D-Bus only (StatusNotifierItem) is a tray host too.
  auto* QtShell = dynamic_cast<TQtTrayShell*>(&Services.Shell);
  FHostWatch = QtShell != nullptr ? &QtShell->HostWatch() : nullptr;
  // Off X11 the banner is not shown, and the tray goes through other channels than the X selection.
  if (!Services.TrayHostPresent && TX11Desktop::OnX11())
    Services.TrayHostPresent = [this] { return AnyTrayHost(); };
  if (TX11Desktop::OnX11() && !AnyTrayHost())
    std::fprintf(stderr, "tavrelo: aucune zone de notification sur ce bureau : l'icône n'apparaîtra que lorsqu'il y "
                         "en aura une, et le bandeau ne peut pas être masqué.\n");

  for (const TStartupStep Step : StartupOrder()) {
    RunStartupStep(Step);
    FSteps.push_back(StartupStepName(Step));
  }
  RenderAll();
}

void TWindowSet::RunStartupStep(TStartupStep Step)
{
  switch (Step) {
  case TStartupStep::VerAboutBox:
    FVerAboutBox = std::make_unique<TVerAboutBox>(FServices.ExePath);
    TX11Desktop::SkipTaskbar(FVerAboutBox.get());
    break;
  case TStartupStep::VerAboutBoxShown:
    FVerAboutBox->show();
    // Let the window system map the splash, then paint it at once: no loop runs until start-up ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FVerAboutBox->repaint();
    break;
  case TStartupStep::Form2:
    FForm2 = std::make_unique<TForm2>(FServices);
    TX11Desktop::SkipTaskbar(FForm2.get());
    break;
  case TStartupStep::Form4:
    FForm4 = std::make_unique<TForm4>();
    TX11Desktop::SkipTaskbar(FForm4.get());
    FForm4->installEventFilter(this);
    break;
  case TStartupStep::Title:
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    break;
  case TStartupStep::Form1:
    FForm1 = std::make_unique<TForm1>(FServices, FTrayApplication);
    // A Wayland client cannot place its own window: there the banner stays hidden.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
      FForm1->show();
    FTrayApplication.MainForm = FForm1.get();
    connect(FDesktop.get(), &TX11Desktop::TrayHostChanged, FForm1.get(),
            [this] { FForm1->TrayHostChanged(AnyTrayHost()); });
    if (FHostWatch != nullptr)
      connect(FHostWatch, &TQtTrayHostWatch::PresentChanged, FForm1.get(),
              [this] { FForm1->TrayHostChanged(AnyTrayHost()); });
    break;
  case TStartupStep::Form3:
    FForm3 = std::make_unique<TForm3>(FServices);
    TX11Desktop::SkipTaskbar(FForm3.get());
    break;
  }
}

bool TWindowSet::AnyTrayHost() const
{
  return FDesktop->TrayHost() || (FHostWatch != nullptr && FHostWatch->Present());
}

bool TWindowSet::eventFilter(QObject* Watched, QEvent* Event)
{
  // The window manager raises the help window when it maps it and again when it activates it.
  const bool Raised = Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate;
  if (Watched == FForm4.get() && Raised && FVerAboutBox != nullptr &&
      FVerAboutBox->isVisible() && TX11Desktop::OnX11() && !TX11Desktop::SelectionOwned("_NET_WM_CM_S")) {
    // Without a compositor the help window is opaque from its first frame: the splash goes above it.
    QTimer::singleShot(0, FVerAboutBox.get(), [Splash = FVerAboutBox.get()] {
      if (Splash->isVisible())
        Splash->raise();
    });
  }
  return QObject::eventFilter(Watched, Event);
}

TWindowSet::~TWindowSet()
{
  FServices.Boundary.SetRender({});
  FTrayApplication.MainForm = nullptr;
  FForm3.reset();
  FForm1.reset();
  FForm4.reset();
  FForm2.reset();
  FVerAboutBox.reset();
}

void TWindowSet::RenderAll()
{
  if (Form1 != nullptr)
    Form1->Render();
  if (Form2 != nullptr)
    Form2->Render();
  if (Form3 != nullptr)
    Form3->Render();
}

void FoldInAndEnd(TErrorBoundary& Boundary, TAccounting& Accounting, TAppPort& App)
{
  static TStderrErrorBox Stderr;
  Boundary.SetBox(Stderr);
  Boundary.Run([&Accounting] { Accounting.FoldInSession(); });
  Boundary.BeginTermination();
  App.Terminate();
}
