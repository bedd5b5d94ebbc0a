// SPDX-License-Identifier: GPL-3.0-or-later
// The secondary windows drawn with the Win32 API: renderers of the
// display records and of the window presenters.  Their design sizes, at 96
// dpi, are multiplied by the screen's integer scale, as the banner's.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <cstdint>
#include <string>

#include "accounting/TDisplay.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/win32/TBaseWindow.h"
#include "netmon/TNetMonitor.h"

// The connection-state window (TForm2): the grid as a ListView in report mode, two labels under it.
class TWin32Form2 : public TBaseWindow<TWin32Form2> {
public:
  TWin32Form2(const TNetMonitor& Monitor, const TForm2Display& Display);
  // Show the grid's rows and the labels where they changed.
  void Render();
  // Answer the list view.
  HWND List() const { return FList; }
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  const TNetMonitor& FMonitor;
  const TForm2Display& FDisplay;
  HWND FList = nullptr;
  HWND FLabel1 = nullptr;
  HWND FLabel2 = nullptr;
  HFONT FFont = nullptr;
  uint64_t FShownRevision = UINT64_MAX;
  std::string FShownLabel1;
  std::string FShownLabel2;
};

// The enlarged gauge window (TForm3): a tall bar filling from the bottom with its percentage.
class TWin32Form3 : public TBaseWindow<TWin32Form3> {
public:
  explicit TWin32Form3(const TForm3Display& Display);
  void Render();
  // Centre on the screen and show in front.
  void ShowCentred();
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  const TForm3Display& FDisplay;
  TGaugeState FShown;
  HFONT FFont = nullptr;
};

// The help window (TForm4): the help text, fading in through the layered
// window's alpha from 10 to 200 on its 25 ms timer.
class TWin32Form4 : public TBaseWindow<TWin32Form4> {
public:
  TWin32Form4();
  // Show centred, restarting the fade when it was hidden; a shown window is only brought forward.
  void ShowFading();
  // Answer the opacity now, of 255.
  int32_t Alpha() const { return FFade.AlphaBlendValue(); }
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  TFadePresenter FFade;
  HWND FMemo = nullptr;
  HFONT FFont = nullptr;
};

// The about box (TVerAboutBox): the splash at start, "Version Info" later;
// texts from the executable's own VERSIONINFO at every show, closed on the
// second tick of its 2000 ms timer.
class TWin32AboutBox : public TBaseWindow<TWin32AboutBox> {
public:
  TWin32AboutBox();
  // Show centred, in front; from hidden, read the texts again and restart the count.
  void ShowSplash();
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  TSplashPresenter FSplash;
  // The screen's scale: the design's pixels are multiplied by it.
  int FScale = 1;
  HWND FButton = nullptr;
  HICON FIcon = nullptr;
  HFONT FFont = nullptr;
  std::wstring FProduct;
  std::wstring FVersion;
  std::wstring FCopyright;
};
