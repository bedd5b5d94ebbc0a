// SPDX-License-Identifier: GPL-3.0-or-later
// The history window "Historique" (TForm5) drawn with the Win32 API: a renderer of the history presenter.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <memory>

#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/presenter/THistoryPresenter.h"
#include "desktop/win32/TBaseWindow.h"

// The chart of the term's days, painted with GDI from the presenter's display: the hour axis with its marks,
// a bar a day (today's slot marked), the daily share as a dashed line, and the legend; each bar's tip under
// the pointer.
class TWin32HistoryChart : public TBaseWindow<TWin32HistoryChart> {
public:
  // Font and Bold are scaled by Scale, the screen's pixels to a pixel at 96 dpi.
  TWin32HistoryChart(HWND Parent, const THistoryDisplay& Display, HFONT Font, HFONT Bold, int Scale);
  // The display changed: paint it again.
  void Render();
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  // Paint the whole chart into Dc, Width x Height.
  void Paint(HDC Dc, int Width, int Height);
  // Answer the plot's rectangle in the chart for a client area Width x Height, the font selected into Dc.
  RECT PlotRect(HDC Dc, int Width, int Height) const;
  // Show the tip of the bar under the pointer at X, Y.
  void Track(int X, int Y);

  const THistoryDisplay& FDisplay;
  HFONT FFont;
  HFONT FBold;
  int FScale;
  HWND FTip = nullptr;
  // The bar whose tip shows, -1 for none.
  int FTipBar = -1;
  std::wstring FTipText;
};

// The history window: the title, the chart, and the table of the last twelve months.  Read from the journal
// each time it appears and once a minute while shown; a journal that cannot be read goes to the error box
// and the window keeps what it showed.
class TWin32Form5 : public TBaseWindow<TWin32Form5> {
public:
  TWin32Form5(TJournalFile& File, const TCounterState& State, TClock& Clock, TErrorBoundary& Boundary);
  ~TWin32Form5() override;
  // Show centred and in front, read afresh when it was hidden; a shown window is only brought forward.
  void ShowCentred();
  // Read the journal again and show what the presenter composes.
  void Refresh();
  // Show the presenter's display.
  void Render();
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  // Place the children in a client area Width x Height.
  void Layout(int Width, int Height);

  THistoryPresenter FPresenter;
  TErrorBoundary& FBoundary;
  int FScale = 1;
  HFONT FFont = nullptr;
  HFONT FBold = nullptr;
  HWND FLabel1 = nullptr;
  std::unique_ptr<TWin32HistoryChart> FChart1;
  HWND FGrid1 = nullptr;
};
