// SPDX-License-Identifier: GPL-3.0-or-later
// The banner (TForm1) drawn with the Win32 API: a renderer of the banner presenter.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "desktop/presenter/TBannerPresenter.h"
#include "desktop/win32/TBaseWindow.h"

class TWin32Tray;
class TWin32TrayMenu;

// What the banner renderer is built over.
struct TWin32BannerServices {
  TDisplay& Display;
  TAccounting& Accounting;
  TNetMonitor& Monitor;
  TDialogs& Dialogs;
  TErrorBoundary& Boundary;
  // Shows a secondary window in front.
  std::function<void(TWindowId)> ShowWindow;
};

// Ids of the menu's commands: MenuCommandBase + the TCommand's value.
inline constexpr UINT MenuCommandBase = 100;
// Build the popup menu of Items (the presenter's menu, states included).
HMENU BuildPopupMenu(const std::vector<TMenuItem>& Items);
// Open the presenter's menu at Where for Owner and run the chosen command.
void RunPopupMenu(TBannerPresenter& Presenter, HWND Owner, POINT Where);

// The banner: borderless, topmost, a tool window (no taskbar button), shaped
// by the design's region, painted from the skin.  It turns window messages
// into presenter calls and paints the presenter's display record.
class TWin32Banner : public TBaseWindow<TWin32Banner>, public TBannerPort, public TTrayForm {
public:
  explicit TWin32Banner(TWin32BannerServices Services);
  ~TWin32Banner() override;

  // Run the presenter's FormCreate and show the banner (start-up step 7).
  void Start();
  // Paint what changed in the display record.
  void Render();
  // Answer the presenter.
  TBannerPresenter& Presenter() { return FPresenter; }
  // Give the banner its tray icon: the presenter's tray component over Tray, in Application, with the banner's
  // menu; its frame follows the display record.
  void SetTray(TWin32Tray& Tray, TTrayApplication& Application);

  // TBannerPort.
  TPlace BannerPlace() const override;
  void MoveBanner(TPlace Place) override;
  void SetBannerWidth(int32_t Width) override;
  bool BannerVisible() const override;
  void SetBannerVisible(bool Visible) override;
  void SetAccountingTick(bool Running) override;
  void ShowInFront(TWindowId Window) override;

  // TTrayForm.
  bool Visible() const override { return BannerVisible(); }
  void SetVisible(bool Value) override { SetBannerVisible(Value); }

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  // Which element of the design lies under a point of the window (design pixels).
  enum class TElement { Skin, Handle, Other };
  TElement ElementAt(POINT Design) const;
  // Paint the skin and every element into Dc.
  void Paint(HDC Dc);
  // Answer the window's height: the presenter's, less than the primary monitor's.
  int WindowHeight() const;
  // Run the close handlers; answer whether the window may close.
  bool CloseAllowed();
  // Answer the window that owns the popup menu.
  HWND MenuOwner() const;
  // A design rectangle in window pixels.
  RECT Scaled(int X, int Y, int Width, int Height) const;

  TWin32BannerServices FServices;
  TBannerPresenter FPresenter;
  TWin32Tray* FTray = nullptr;
  std::unique_ptr<TWin32TrayMenu> FTrayMenu;
  int FScale = 1;
  HBITMAP FSkin = nullptr;
  HFONT FFont = nullptr;
  bool FHandlePressed = false;
  // What was painted last: the display record as shown.
  TForm1Display FShown;
  bool FPainted = false;
};

// Timer ids of the banner.
inline constexpr UINT_PTR AccountingTimer = 1;
inline constexpr UINT_PTR MarqueeTimer = 2;
