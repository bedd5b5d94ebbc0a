// SPDX-License-Identifier: GPL-3.0-or-later
// The enlarged throughput gauge, readable from afar (TForm3).
#pragma once
#include <QWidget>
#include <string>

#include "desktop/TDesktopServices.h"

class QLabel;
class TGauge;

// The enlarged gauge window "Jauge": one vertical gauge of the throughput.
class TForm3 : public QWidget {
  Q_OBJECT
public:
  // Build the window hidden, its gauge yellow on blue at 0.
  explicit TForm3(TDesktopServices& Services);
  // Clear the application-wide reference.
  ~TForm3() override;

  // Show the gauge's display record.
  void Render();

  TGauge* Gauge1;
  // The term's pace under the gauge, hidden with no pace to show.
  QLabel* Label1;

protected:
  // Centre the window on the screen each time it appears.
  void showEvent(QShowEvent* Event) override;
  // Keep the gauge over the whole client area.
  void resizeEvent(QResizeEvent* Event) override;

private:
  // Lay the gauge and the pace out in the window, the pace's strip shown or not.
  void LayOut();

  TDesktopServices& FServices;
  std::string FShownPace;
};

// The enlarged gauge window, set once when it is built.
extern TForm3* Form3;
