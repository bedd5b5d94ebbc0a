// SPDX-License-Identifier: GPL-3.0-or-later
// The tray shell port over Shell_NotifyIconW: the notification-area icon of
// the presenter's tray component, drawn by the Windows taskbar.
#pragma once
#include "desktop/win32/Win32Prelude.h"
#include <shellapi.h>

#include <array>
#include <functional>
#include <string>

#include "desktop/presenter/TTrayIcon.h"
#include "desktop/win32/TBaseWindow.h"

class TBannerPresenter;

// Timer that retries NIM_ADD while no taskbar takes the icon, and its interval.
inline constexpr UINT_PTR TrayRetryTimer = 1;
inline constexpr UINT TrayRetryInterval = 2000;

// The window that carries the program's taskbar entry: a top-level window of
// no size, shown and hidden, never painted.
class TWin32TaskbarEntry : public TBaseWindow<TWin32TaskbarEntry> {
public:
  TWin32TaskbarEntry();
  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
};

// The shell of the tray component: a hidden top-level window owns the icon
// (a message-only window would miss the "TaskbarCreated" broadcast).  The
// application icon and the three frames are loaded once; a record names its
// image by id (TIcon::ImageOf).  The taskbar's notifications, version 4, go
// to the component's message window as left and right presses.  What is
// Windows' own stays here: the icon goes back in when Explorer starts again,
// and a NIM_ADD the taskbar refused is tried again on a timer.  The window
// also opens the queued error boxes.
class TWin32Tray : public TBaseWindow<TWin32Tray>, public TTrayShell {
public:
  // Build the window and load the icons; OnQueued takes the other messages
  // posted to this window (the queued error boxes), OnActivateApp runs each
  // time the program becomes active.
  TWin32Tray(std::function<void(UINT, WPARAM, LPARAM)> OnQueued, std::function<void()> OnActivateApp);
  // Delete the icon when the taskbar holds it and free the icons.
  ~TWin32Tray() override;

  // Answer whether the taskbar holds the icon now.
  bool Added() const { return FAdded; }
  // Show Title and Text in the icon's balloon, with the warning icon or, when Critical, the error icon; answer
  // false when the taskbar holds no icon of ours or refuses the balloon.
  bool ShowBalloon(const std::string& Title, const std::string& Text, bool Critical);
  // Answer the window that carries the taskbar entry.
  HWND TaskbarEntry() const { return FEntry.Handle(); }

  // TTrayShell.
  bool Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data) override;
  bool ShowWindow(uint32_t Handle, int32_t Command) override;
  TPoint GetCursorPos() override;

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  // The system record of the icon last handed over, with Flags.
  NOTIFYICONDATAW Record(UINT Flags) const;
  // NIM_ADD then NIM_SETVERSION 4; on a refusal start the retry timer.
  bool Add();
  // Answer the loaded icon the handle names: a frame, or the application icon.
  HICON IconOf(uint32_t Handle) const;
  // Hand a press (WM_LBUTTONDOWN or WM_RBUTTONDOWN) to the component's message window.
  void Press(uint32_t Button);

  std::function<void(UINT, WPARAM, LPARAM)> FOnQueued;
  std::function<void()> FOnActivateApp;
  TWin32TaskbarEntry FEntry;
  HICON FApplication = nullptr;
  std::array<HICON, 3> FFrames{};
  // The record last handed over by the component, and whether it wants the icon shown.
  TNotifyIconData FData;
  bool FWanted = false;
  bool FAdded = false;
  bool FVersion4 = false;
  UINT FTaskbarCreated = 0;
};

// The banner's menu as the tray component pops it up, owned by the tray's window.
class TWin32TrayMenu : public TTrayMenu {
public:
  TWin32TrayMenu(TBannerPresenter& Presenter, HWND Owner) : FPresenter(Presenter), FOwner(Owner) {}
  void Popup(int32_t X, int32_t Y) override;

private:
  TBannerPresenter& FPresenter;
  HWND FOwner;
};
