// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32Tray.h"

#include <windowsx.h>

#include <cstring>
#include <string>

#include "desktop/presenter/TBannerPresenter.h"
#include "desktop/win32/TWin32Banner.h"
#include "desktop/win32/Win32Gdi.h"
#include "platform/Cp1252.h"
#include "resources/TResources.h"

TWin32TaskbarEntry::TWin32TaskbarEntry()
{
  // Unowned and not a tool window: shown, it has a button on the taskbar; of no size, nothing of it is drawn.
  Create(L"TavreloApplication", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, L"Tavrelo", 0, 0, 0, 0,
         nullptr, nullptr, LoadPngIcon(IconResource32, 32));
}

LRESULT TWin32TaskbarEntry::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  return Default(Message, WParam, LParam);
}

TWin32Tray::TWin32Tray(std::function<void(UINT, WPARAM, LPARAM)> OnQueued, std::function<void()> OnActivateApp)
    : FOnQueued(std::move(OnQueued)), FOnActivateApp(std::move(OnActivateApp))
{
  const int Small = GetSystemMetrics(SM_CXSMICON);
  FApplication = LoadPngIcon(IconResource16, Small);
  const std::string_view Names[] = {FrameResource0, FrameResource1, FrameResource2};
  for (size_t I = 0; I < FFrames.size(); ++I)
    FFrames[I] = LoadPngIcon(Names[I], Small);
  FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  Create(L"TavreloTray", WS_EX_TOOLWINDOW, WS_POPUP, L"Tavrelo", 0, 0, 0, 0, nullptr);
  // A program that runs with more rights than Explorer still receives the broadcast.
  ChangeWindowMessageFilterEx(Handle(), FTaskbarCreated, MSGFLT_ALLOW, nullptr);
}

TWin32Tray::~TWin32Tray()
{
  if (FAdded) {
    NOTIFYICONDATAW Data = Record(0);
    Shell_NotifyIconW(NIM_DELETE, &Data);
  }
  for (HICON Icon : FFrames)
    if (Icon != nullptr)
      DestroyIcon(Icon);
  if (FApplication != nullptr)
    DestroyIcon(FApplication);
}

HICON TWin32Tray::IconOf(uint32_t Handle) const
{
  const int32_t Image = TIcon::ImageOf(Handle);
  return Image >= 0 && Image < static_cast<int32_t>(FFrames.size()) ? FFrames[static_cast<size_t>(Image)]
                                                                     : FApplication;
}

NOTIFYICONDATAW TWin32Tray::Record(UINT Flags) const
{
  NOTIFYICONDATAW Data{};
  Data.cbSize = sizeof Data;
  Data.hWnd = Handle();
  Data.uID = FData.uID;
  Data.uFlags = Flags;
  Data.uCallbackMessage = FData.uCallbackMessage;
  Data.hIcon = IconOf(FData.hIcon);
  const std::wstring Tip = Wide(Cp1252ToUtf8(std::string(FData.szTip, strnlen(FData.szTip, sizeof FData.szTip))));
  lstrcpynW(Data.szTip, Tip.c_str(), ARRAYSIZE(Data.szTip));
  return Data;
}

bool TWin32Tray::Add()
{
  NOTIFYICONDATAW Data = Record((FData.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP)) | NIF_SHOWTIP);
  FAdded = Shell_NotifyIconW(NIM_ADD, &Data) != FALSE;
  if (!FAdded) {
    // The taskbar is not there yet (started before Explorer), or refused: try again later.
    SetTimer(Handle(), TrayRetryTimer, TrayRetryInterval, nullptr);
    return false;
  }
  KillTimer(Handle(), TrayRetryTimer);
  Data.uVersion = NOTIFYICON_VERSION_4;
  FVersion4 = Shell_NotifyIconW(NIM_SETVERSION, &Data) != FALSE;
  return true;
}

bool TWin32Tray::ShowBalloon(const std::string& Title, const std::string& Text, bool Critical)
{
  if (!FAdded)
    return false;
  NOTIFYICONDATAW Data = Record(NIF_INFO);
  lstrcpynW(Data.szInfoTitle, Wide(Title).c_str(), ARRAYSIZE(Data.szInfoTitle));
  lstrcpynW(Data.szInfo, Wide(Text).c_str(), ARRAYSIZE(Data.szInfo));
  Data.dwInfoFlags = Critical ? NIIF_ERROR : NIIF_WARNING;
  return Shell_NotifyIconW(NIM_MODIFY, &Data) != FALSE;
}

bool TWin32Tray::Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data)
{
  switch (Message) {
  case NIM_ADD:
    if (FWanted)
      return false;
    FData = Data;
    FWanted = true;
    return Add();
  case NIM_MODIFY: {
    if (!FWanted)
      return false;
    FData = Data;
    // Kept for the NIM_ADD still to come while the taskbar refuses the icon.
    if (!FAdded)
      return false;
    NOTIFYICONDATAW Record = this->Record(Data.uFlags & (NIF_ICON | NIF_TIP));
    return Shell_NotifyIconW(NIM_MODIFY, &Record) != FALSE;
  }
  case NIM_DELETE: {
    if (!FWanted)
      return false;
    FWanted = false;
    KillTimer(Handle(), TrayRetryTimer);
    if (!FAdded)
      return true;
    FAdded = false;
    NOTIFYICONDATAW Record = this->Record(0);
    return Shell_NotifyIconW(NIM_DELETE, &Record) != FALSE;
  }
  default:
    return false;
  }
}

bool TWin32Tray::ShowWindow(uint32_t, int32_t Command)
{
  const HWND Entry = FEntry.Handle();
  if (Entry == nullptr)
    return false;
  const bool Shown = Command != SW_HIDE;
  // The component hides the entry ten times a second: only a change reaches the taskbar.
  if ((::IsWindowVisible(Entry) != FALSE) == Shown)
    return true;
  // Shown without activation: the banner, never activated, stays where it is.
  ::ShowWindow(Entry, Shown ? SW_SHOWNA : SW_HIDE);
  return true;
}

TPoint TWin32Tray::GetCursorPos()
{
  POINT Where{};
  ::GetCursorPos(&Where);
  return TPoint{Where.x, Where.y};
}

void TWin32Tray::Press(uint32_t Button)
{
  TMessage Notification;
  Notification.Msg = FData.uCallbackMessage;
  Notification.WParam = FData.uID;
  Notification.LParam = static_cast<int32_t>(Button);
  TPourHandle::Dispatch(FData.hWnd, Notification);
}

LRESULT TWin32Tray::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (Message == FTaskbarCreated && FTaskbarCreated != 0) {
    // Explorer started again with an empty notification area: the icon goes back in.
    FAdded = false;
    if (FWanted)
      Add();
    return 0;
  }
  if (FWanted && Message == FData.uCallbackMessage) {
    // Version 4 gives the event in the low word of lParam; the old protocol gives it whole.
    const UINT Event = FVersion4 ? LOWORD(LParam) : static_cast<UINT>(LParam);
    switch (Event) {
    case WM_CONTEXTMENU:
      Press(WM_RBUTTONDOWN);
      break;
    case WM_RBUTTONUP:
      // A shell that keeps the old protocol sends no WM_CONTEXTMENU.
      if (!FVersion4)
        Press(WM_RBUTTONDOWN);
      break;
    case WM_LBUTTONDOWN:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      Press(WM_LBUTTONDOWN);
      break;
    default:
      break;
    }
    return 0;
  }
  switch (Message) {
  case WM_TIMER:
    if (WParam == TrayRetryTimer && FWanted && !FAdded)
      Add();
    return 0;
  case WM_ACTIVATEAPP:
    if (WParam != FALSE && FOnActivateApp)
      FOnActivateApp();
    return 0;
  default:
    if (Message >= WM_APP && FOnQueued) {
      FOnQueued(Message, WParam, LParam);
      return 0;
    }
    break;
  }
  return Default(Message, WParam, LParam);
}

void TWin32TrayMenu::Popup(int32_t X, int32_t Y) { RunPopupMenu(FPresenter, FOwner, POINT{X, Y}); }
