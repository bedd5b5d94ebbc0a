// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows, made in their start-up order.
#pragma once
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/qt/tray/TTrayShell.h"
#include "desktop/TDesktopServices.h"

class TQtTrayHostWatch;

class TX11Desktop;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TVerAboutBox;

// The five windows of the program, over the core, in their start-up order:
// the about box shown at once as the splash, the application title, the
// banner as the main window. The connection-state, help and gauge windows
// start hidden and are built the first time they are asked for.
class TWindowSet : public QObject {
  Q_OBJECT
public:
  // Build and show the window set over Services.
  explicit TWindowSet(TDesktopServices& Services);
  // Destroy the windows, the banner (and its tray icon) first.
  ~TWindowSet() override;

  // Render every display record into the windows that exist.
  void RenderAll();
  // Answer the window, built at its first call when it is built on first show.
  QWidget* Window(TWindowId Id);
  // Answer each window, built at its first call when it is built on first show.
  TForm2* Form2();
  TForm3* Form3();
  TForm4* Form4();
  TVerAboutBox* VerAboutBox();
  // Answer whether the window has been built.
  bool Built(TWindowId Id) const;
  // Answer the names of the start-up steps in the order they ran.
  const std::vector<std::string>& StartupSteps() const { return FSteps; }
  // Answer the application as the tray icon sees it.
  TTrayApplication& TrayApplication() { return FTrayApplication; }

protected:
  // Keep the splash above the help window while no compositor can fade the help window in.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Answer whether a tray host shows the icon: an XEmbed tray, or a StatusNotifierItem host.
  bool AnyTrayHost() const;
  // Run one step of the presenter's start-up order.
  void RunStartupStep(TStartupStep Step);
  // Build the window and render its display record into it.
  void BuildWindow(TWindowId Id);

  std::unique_ptr<TX11Desktop> FDesktop;
  TQtTrayHostWatch* FHostWatch = nullptr;
  TDesktopServices& FServices;
  TTrayApplication FTrayApplication;
  std::vector<std::string> FSteps;
  std::unique_ptr<TVerAboutBox> FVerAboutBox;
  std::unique_ptr<TForm2> FForm2;
  std::unique_ptr<TForm4> FForm4;
  std::unique_ptr<TForm1> FForm1;
  std::unique_ptr<TForm3> FForm3;
};

// The window set while it exists, through which the renderers reach the windows built on first show.
extern TWindowSet* WindowSet;

// Fold the running session in, reporting errors on stderr, stop every handler and end the program.
void FoldInAndEnd(TErrorBoundary& Boundary, TAccounting& Accounting, TAppPort& App);
