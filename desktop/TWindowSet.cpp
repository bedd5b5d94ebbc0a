/*
 * Builds the program's windows over the desktop services and takes them down in a set order. The
 * constructor sets the application icon, hands the error boundary RenderAll as its render step,
 * and shows the about box before the forms are created. It records each finished step in FSteps
 * and makes Form1 the tray application's main form. The destructor detaches the render step and
 * the main form before resetting the windows. FoldInAndEnd runs the session fold-in through the
 * boundary, with errors sent to stderr, then marks termination and ends the application.
 */
#include "desktop/TWindowSet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "resources/TResources.h"
#include "desktop/windows/BannerWindow.h"
#include "desktop/windows/ConnectionStateWindow.h"
#include "desktop/windows/GaugeWindow.h"
#include "desktop/windows/HelpWindow.h"
#include "desktop/windows/AboutBox.h"

namespace {

// Answer the application icon, 32 x 32 and 16 x 16.
QIcon ApplicationIconImage()
{
  // A resource that is missing or does not decode as PNG is skipped, so the icon may hold one
  // pixmap or none.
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
  FTrayApplication.Icon.SetImage(Icon);
  // Activating the application runs the tray application's activation handler as if it were
  // triggered with no sender; nothing happens while no handler is set.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive && FTrayApplication.OnActivate)
      FTrayApplication.OnActivate(nullptr);
  });
  // The render step is installed before the forms exist; RenderAll skips null forms, so a handler
  // that runs during construction does not fail.
  Services.Boundary.SetRender([this] { RenderAll(); });

  FVerAboutBox = std::make_unique<TVerAboutBox>(Services.ExePath);
  FSteps.push_back("VerAboutBox");
  FVerAboutBox->show();
  // Let the window system map the splash, then paint it at once: no loop runs until start-up ends.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FVerAboutBox->repaint();
  FSteps.push_back("VerAboutBox shown");

  FForm2 = std::make_unique<TForm2>(Services);
  FSteps.push_back("Form2");
  FForm4 = std::make_unique<TForm4>();
  FSteps.push_back("Form4");
  QCoreApplication::setApplicationName(QStringLiteral("Tavrelo"));
  FSteps.push_back("Title");

  FForm1 = std::make_unique<TForm1>(Services, FTrayApplication);
  FSteps.push_back("Form1");
  FForm1->show();
  FTrayApplication.MainForm = FForm1.get();
  FForm3 = std::make_unique<TForm3>(Services);
  FSteps.push_back("Form3");
  RenderAll();
}

TWindowSet::~TWindowSet()
{
  // Clearing the render step and the main form first keeps the boundary and the tray application
  // from reaching forms that are being destroyed.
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
  // A modal box must not block while the program ends, so the fold-in's errors go to stderr.
  Boundary.SetBox(Stderr);
  Boundary.Run([&Accounting] { Accounting.FoldInSession(); });
  // Termination is marked only after the fold-in, because a marked boundary no longer starts
  // handlers.
  Boundary.BeginTermination();
  App.Terminate();
}
