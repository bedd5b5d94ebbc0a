// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TWindowSet.h"
#include "desktop/qt/windows/WindowHelpers.h"

#include "desktop/dbus/TQtTrayHostWatch.h"
#include "desktop/qt/TQtTrayShell.h"
#include "desktop/qt/TStartupTrace.h"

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
#include "netmon/TNetMonitor.h"

namespace {

// Answer the application icon, 32 x 32 and 16 x 16.
QIcon ApplicationIconImage()
{
  QIcon Icon;
  for (std::string_view Name : {IconResource32, IconResource16}) {
    const QPixmap Picture = LoadPicture(Name, "PNG");
    if (!Picture.isNull())
      Icon.addPixmap(Picture);
  }
  return Icon;
}

} // namespace

TWindowSet* WindowSet = nullptr;

TWindowSet::TWindowSet(TDesktopServices& Services) : FServices(Services)
{
  WindowSet = this;
  TraceStartup("window set");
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
  const auto WarnWithoutTray = [this] {
    if (TX11Desktop::OnX11() && !AnyTrayHost())
      std::fprintf(stderr, "tavrelo: aucune zone de notification sur ce bureau : l'icône n'apparaîtra que lorsqu'il "
                           "y en aura une, et le bandeau ne peut pas être masqué.\n");
  };
  // A shell that reads the session bus once the banner is shown tells of its hosts then.
  if (FHostWatch != nullptr && !FHostWatch->Known())
    connect(FHostWatch, &TQtTrayHostWatch::Changed, this, WarnWithoutTray, Qt::SingleShotConnection);
  else
    WarnWithoutTray();

  TraceStartup("desktop watched");
  for (const TStartupStep Step : StartupOrder()) {
    RunStartupStep(Step);
    FSteps.push_back(StartupStepName(Step));
    TraceStartup(FSteps.back().c_str());
  }
  RenderAll();
  TraceStartup("rendered");
  // The first turn of the event loop, in which the banner's map request reaches the X server.
  QTimer::singleShot(0, this, [] { TraceStartup("event loop"); });
}

void TWindowSet::RunStartupStep(TStartupStep Step)
{
  if (const std::optional<TWindowId> Id = StartupStepWindow(Step)) {
    if (WindowBuild(*Id) == TWindowBuild::AtStartup)
      BuildWindow(*Id);
    else if (*Id == TWindowId::Form2)
      // The banner's rebuild fills the grid under the header row that the connection-state window writes.
      WriteGridHeaders(FServices.Monitor.sgmib);
    return;
  }
  switch (Step) {
  case TStartupStep::VerAboutBoxShown:
    FVerAboutBox->show();
    // Let the window system map the splash, then paint it at once: no loop runs until start-up ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FVerAboutBox->repaint();
    break;
  case TStartupStep::Title:
    QCoreApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    break;
  case TStartupStep::Form1:
    FForm1 = std::make_unique<TForm1>(FServices, FTrayApplication);
    // A Wayland client cannot place its own window: there the banner stays hidden.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
      FForm1->show();
      // Send the banner's map to the window system and paint it before the first reload, whose dialogs
      // and help window then come above it.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      TraceStartup("Form1 shown");
    }
    // The tray's bus is read on the event loop's first turn, once the banner is on screen.
    if (auto* QtShell = dynamic_cast<TQtTrayShell*>(&FServices.Shell))
      QTimer::singleShot(0, QtShell, &TQtTrayShell::Start);
    FTrayApplication.MainForm = FForm1.get();
    connect(FDesktop.get(), &TX11Desktop::TrayHostChanged, FForm1.get(),
            [this] { FForm1->TrayHostChanged(AnyTrayHost()); });
    if (FHostWatch != nullptr)
      connect(FHostWatch, &TQtTrayHostWatch::PresentChanged, FForm1.get(),
              [this] { FForm1->TrayHostChanged(AnyTrayHost()); });
    FForm1->FirstShown();
    break;
  default:
    break;
  }
}

void TWindowSet::BuildWindow(TWindowId Id)
{
  switch (Id) {
  case TWindowId::VerAboutBox:
    FVerAboutBox = std::make_unique<TVerAboutBox>(FServices.ExePath);
    TX11Desktop::SkipTaskbar(FVerAboutBox.get());
    break;
  case TWindowId::Form2:
    FForm2 = std::make_unique<TForm2>(FServices);
    TX11Desktop::SkipTaskbar(FForm2.get());
    FForm2->Render();
    break;
  case TWindowId::Form3:
    FForm3 = std::make_unique<TForm3>(FServices);
    TX11Desktop::SkipTaskbar(FForm3.get());
    FForm3->Render();
    break;
  case TWindowId::Form4:
    FForm4 = std::make_unique<TForm4>();
    TX11Desktop::SkipTaskbar(FForm4.get());
    FForm4->installEventFilter(this);
    break;
  case TWindowId::Form5:
    // The history window belongs to the banner, which builds it on first show.
    break;
  }
}

bool TWindowSet::Built(TWindowId Id) const
{
  switch (Id) {
  case TWindowId::VerAboutBox:
    return FVerAboutBox != nullptr;
  case TWindowId::Form2:
    return FForm2 != nullptr;
  case TWindowId::Form3:
    return FForm3 != nullptr;
  case TWindowId::Form4:
    return FForm4 != nullptr;
  case TWindowId::Form5:
    return true;
  }
  return false;
}

QWidget* TWindowSet::Window(TWindowId Id)
{
  if (!Built(Id))
    BuildWindow(Id);
  switch (Id) {
  case TWindowId::VerAboutBox:
    return FVerAboutBox.get();
  case TWindowId::Form2:
    return FForm2.get();
  case TWindowId::Form3:
    return FForm3.get();
  case TWindowId::Form4:
    return FForm4.get();
  case TWindowId::Form5:
    break;
  }
  return nullptr;
}

TForm2* TWindowSet::Form2()
{
  return static_cast<TForm2*>(Window(TWindowId::Form2));
}

TForm3* TWindowSet::Form3()
{
  return static_cast<TForm3*>(Window(TWindowId::Form3));
}

TForm4* TWindowSet::Form4()
{
  return static_cast<TForm4*>(Window(TWindowId::Form4));
}

TVerAboutBox* TWindowSet::VerAboutBox()
{
  return static_cast<TVerAboutBox*>(Window(TWindowId::VerAboutBox));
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
      FVerAboutBox->isVisible() && TX11Desktop::OnX11() && !FDesktop->Compositor()) {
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
  if (WindowSet == this)
    WindowSet = nullptr;
}

void TWindowSet::RenderAll()
{
  if (FForm1 != nullptr)
    FForm1->Render();
  if (FForm2 != nullptr)
    FForm2->Render();
  if (FForm3 != nullptr)
    FForm3->Render();
}

void FoldInAndEnd(TErrorBoundary& Boundary, TAccounting& Accounting, TAppPort& App)
{
  static TStderrErrorBox Stderr;
  Boundary.SetBox(Stderr);
  Boundary.Run([&Accounting] { Accounting.FoldInSession(); });
  Boundary.BeginTermination();
  App.Terminate();
}
