// SPDX-License-Identifier: GPL-3.0-or-later
// The history window "Historique" (TForm5): the term's days and the last twelve months.
#pragma once
#include <QWidget>
#include <memory>

#include "desktop/TDesktopServices.h"
#include "desktop/presenter/THistoryPresenter.h"

class QLabel;
class QTableWidget;
class QTimer;
class THistoryChart;
class TJournalFile;

// The history window: a title, the chart of the current term's days and the table of the last twelve
// months, as the history presenter composes them from the journal.  Built when it is first shown; read
// again at each show and once a minute while shown.
class TForm5 : public QWidget {
  Q_OBJECT
public:
  // Build the window hidden over Services.
  explicit TForm5(TDesktopServices& Services);
  // Clear the application-wide reference.
  ~TForm5() override;

  // Read the journal again and show what the presenter composes; an error goes to the error box.
  void Refresh();
  // Show the presenter's display.
  void Render();
  // Answer the presenter.
  const THistoryPresenter& Presenter() const { return *FPresenter; }

  QLabel* Label1;
  THistoryChart* Chart1;
  QTableWidget* Grid1;
  QTimer* Timer1;

protected:
  // Read the journal again, centred on the screen, each time the window appears.
  void showEvent(QShowEvent* Event) override;
  // Let the refresh timer sleep while the window is hidden.
  void hideEvent(QHideEvent* Event) override;

private:
  TDesktopServices& FServices;
  std::unique_ptr<TJournalFile> FFile;
  TSystemClock FSystemClock;
  std::unique_ptr<THistoryPresenter> FPresenter;
};

// The history window once it was built, else null.
extern TForm5* Form5;
