// The notification-area icon (Part 3.3) drawn with Shell_NotifyIconW.
#pragma once
#include "desktop/win32/Win32Prelude.h"
#include <shellapi.h>

#include <array>
#include <functional>
#include <string>

#include "desktop/win32/TBaseWindow.h"

class TBannerPresenter;

// The icon's id and its callback message (Part 3.3).
inline constexpr UINT TrayIconId = 1;
inline constexpr UINT TrayCallbackMessage = WM_USER + 100;
// Timer that retries NIM_ADD while no taskbar takes the icon, and its interval.
inline constexpr UINT_PTR TrayRetryTimer = 1;
inline constexpr UINT TrayRetryInterval = 2000;

// The tray icon, owned by a hidden top-level window of its own (a
// message-only window would miss the "TaskbarCreated" broadcast).  The
// application icon and the three frames are loaded once.  A left press shows
// the banner, a right click opens the banner's menu.  When Explorer starts
// again the icon is added again; while the taskbar refuses it, NIM_ADD is
// tried again on a timer.  The window also opens the queued error boxes.
class TWin32Tray : public TBaseWindow<TWin32Tray> {
public:
  // Build the window and add the icon with Tooltip; Presenter runs the menu,
  // ShowBanner brings the banner back, OnQueued takes the other messages
  // posted to this window (the queued error boxes).
  TWin32Tray(TBannerPresenter& Presenter, const std::string& Tooltip, std::function<void()> ShowBanner,
             std::function<void(UINT, WPARAM, LPARAM)> OnQueued);
  // Delete the icon and free the icons.
  ~TWin32Tray() override;

  // Show Frame (0 to 2) of the connected animation, or the application icon for any other value.
  void ShowFrame(int Frame);
  // Answer whether the taskbar holds the icon now.
  bool Added() const { return FAdded; }

  LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  // Fill the record handed to the shell.
  NOTIFYICONDATAW Record(UINT Flags) const;
  // NIM_ADD then NIM_SETVERSION 4; on a refusal start the retry timer.
  void Add();

  TBannerPresenter& FPresenter;
  std::wstring FTooltip;
  std::function<void()> FShowBanner;
  std::function<void(UINT, WPARAM, LPARAM)> FOnQueued;
  HICON FApplication = nullptr;
  std::array<HICON, 3> FFrames{};
  HICON FShown = nullptr;
  bool FAdded = false;
  UINT FTaskbarCreated = 0;
};
