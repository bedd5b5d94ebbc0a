#include "desktop/win32/TWin32Tray.h"

#include <windowsx.h>

#include "desktop/presenter/TBannerPresenter.h"
#include "desktop/win32/TWin32Banner.h"
#include "desktop/win32/Win32Gdi.h"
#include "resources/TResources.h"

TWin32Tray::TWin32Tray(TBannerPresenter& Presenter, const std::string& Tooltip, std::function<void()> ShowBanner,
                       std::function<void(UINT, WPARAM, LPARAM)> OnQueued)
    : FPresenter(Presenter), FTooltip(Wide(Tooltip)), FShowBanner(std::move(ShowBanner)), FOnQueued(std::move(OnQueued))
{
  const int Small = GetSystemMetrics(SM_CXSMICON);
  FApplication = LoadPngIcon(IconResource16, Small);
  const std::string_view Names[] = {FrameResource0, FrameResource1, FrameResource2};
  for (size_t I = 0; I < FFrames.size(); ++I)
    FFrames[I] = LoadPngIcon(Names[I], Small);
  FShown = FApplication;
  FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  Create(L"TavreloTray", WS_EX_TOOLWINDOW, WS_POPUP, L"Tavrelo", 0, 0, 0, 0, nullptr);
  // A program that runs with more rights than Explorer still receives the broadcast.
  ChangeWindowMessageFilterEx(Handle(), FTaskbarCreated, MSGFLT_ALLOW, nullptr);
  Add();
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

NOTIFYICONDATAW TWin32Tray::Record(UINT Flags) const
{
  NOTIFYICONDATAW Data{};
  Data.cbSize = sizeof Data;
  Data.hWnd = Handle();
  Data.uID = TrayIconId;
  Data.uFlags = Flags;
  Data.uCallbackMessage = TrayCallbackMessage;
  Data.hIcon = FShown;
  lstrcpynW(Data.szTip, FTooltip.c_str(), ARRAYSIZE(Data.szTip));
  return Data;
}

void TWin32Tray::Add()
{
  NOTIFYICONDATAW Data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
  FAdded = Shell_NotifyIconW(NIM_ADD, &Data) != FALSE;
  if (!FAdded) {
    // The taskbar is not there yet (started before Explorer), or refused: try again later.
    SetTimer(Handle(), TrayRetryTimer, TrayRetryInterval, nullptr);
    return;
  }
  KillTimer(Handle(), TrayRetryTimer);
  Data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &Data);
}

void TWin32Tray::ShowFrame(int Frame)
{
  const HICON Icon = Frame >= 0 && Frame < static_cast<int>(FFrames.size()) ? FFrames[static_cast<size_t>(Frame)]
                                                                             : FApplication;
  if (Icon == FShown)
    return;
  FShown = Icon;
  if (!FAdded)
    return;
  NOTIFYICONDATAW Data = Record(NIF_ICON);
  Shell_NotifyIconW(NIM_MODIFY, &Data);
}

LRESULT TWin32Tray::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (Message == FTaskbarCreated && FTaskbarCreated != 0) {
    // Explorer started again with an empty notification area: the icon goes back in.
    FAdded = false;
    Add();
    return 0;
  }
  switch (Message) {
  case TrayCallbackMessage:
    // Version 4: the event in the low word of lParam, the point in wParam.
    switch (LOWORD(LParam)) {
    case WM_CONTEXTMENU: {
      POINT Where{GET_X_LPARAM(WParam), GET_Y_LPARAM(WParam)};
      RunPopupMenu(FPresenter, Handle(), Where);
      break;
    }
    case WM_RBUTTONUP:
      // A shell that keeps the old protocol sends no WM_CONTEXTMENU.
      if (HIWORD(LParam) == 0) {
        POINT Where;
        GetCursorPos(&Where);
        RunPopupMenu(FPresenter, Handle(), Where);
      }
      break;
    case WM_LBUTTONDOWN:
    case NIN_KEYSELECT:
      if (FShowBanner)
        FShowBanner();
      break;
    default:
      break;
    }
    return 0;
  case WM_TIMER:
    if (WParam == TrayRetryTimer && !FAdded)
      Add();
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
