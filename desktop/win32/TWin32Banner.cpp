// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32Banner.h"

#include <windowsx.h>

#include <algorithm>

#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/win32/TWin32Tray.h"
#include "desktop/win32/Win32Gdi.h"
#include "resources/TResources.h"

namespace {

// Design places of the banner's elements, at scale 1.
constexpr RECT HandleRect{30, 48, 30 + 31, 48 + 37};
constexpr RECT Shape1Rect{40, 74, 40 + 11, 74 + 17};
constexpr RECT Shape2Rect{16, 48, 16 + 65, 48 + 65};
constexpr RECT Gauge1Rect{178, 2, 178 + 63, 2 + 7};
constexpr RECT Label3Rect{141, 16, 141 + 50, 16 + 13};
constexpr RECT Label2Rect{192, 16, 192 + 38, 16 + 13};
constexpr RECT Label7Rect{230, 16, 230 + 19, 16 + 13};
constexpr RECT Label1Rect{22, 32, 22 + 235, 32 + 13};
constexpr RECT Label8Rect{32, 16, 32 + 111, 16 + 15};

bool Inside(const RECT& Rect, POINT Point)
{
  return Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom;
}

} // namespace

HMENU BuildPopupMenu(const std::vector<TMenuItem>& Items)
{
  HMENU Menu = CreatePopupMenu();
  std::vector<std::pair<std::string, HMENU>> Submenus;
  for (const TMenuItem& Item : Items) {
    HMENU Into = Menu;
    for (const auto& [Name, Handle] : Submenus)
      if (Name == Item.Parent)
        Into = Handle;
    const std::wstring Caption = Wide(Item.Caption);
    if (Item.Submenu) {
      HMENU Sub = CreatePopupMenu();
      Submenus.emplace_back(Item.Name, Sub);
      AppendMenuW(Into, MF_POPUP | MF_STRING | (Item.Enabled ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(Sub),
                  Caption.c_str());
      continue;
    }
    UINT Flags = MF_STRING;
    if (!Item.Enabled)
      Flags |= MF_GRAYED;
    if (Item.Checked)
      Flags |= MF_CHECKED;
    AppendMenuW(Into, Flags, MenuCommandBase + static_cast<UINT>(Item.Command), Caption.c_str());
  }
  return Menu;
}

void RunPopupMenu(TBannerPresenter& Presenter, HWND Owner, POINT Where)
{
  HMENU Menu = BuildPopupMenu(Presenter.Menu());
  // The menu closes when the user clicks elsewhere only if its owner is in front.
  SetForegroundWindow(Owner);
  const UINT Chosen = static_cast<UINT>(
      TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, Where.x, Where.y, 0, Owner, nullptr));
  PostMessageW(Owner, WM_NULL, 0, 0);
  DestroyMenu(Menu);
  if (Chosen >= MenuCommandBase && Chosen <= MenuCommandBase + static_cast<UINT>(TCommand::Quitter1))
    Presenter.Run(static_cast<TCommand>(Chosen - MenuCommandBase));
}

TWin32Banner::TWin32Banner(TWin32BannerServices Services)
    : FServices(std::move(Services)),
      FPresenter(FServices.Display, FServices.Accounting, FServices.Monitor, FServices.Dialogs, FServices.Boundary,
                 *this)
{
  FScale = ScreenScale();
  FPresenter.SetScale(FScale);
  FPresenter.SetScreenWidth([] { return PrimaryWidth(); });
  FSkin = LoadBmp(SkinResource);
  FFont = MakeFont(L"Arial", 11 * FScale);
  // Never activated (WS_EX_NOACTIVATE): wine hands an activated window to the window manager, which would keep
  // the banner on the screen instead of tucked above its edge.
  // Made tucked: the tray component shows the banner before FormCreate places it.
  Create(L"TavreloBanner", WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP, L"Tavrelo", 0,
         FPresenter.TuckedTop(), 930 * FScale,
         WindowHeight(), nullptr, nullptr, LoadPngIcon(IconResource32, 32));
  // The region is made once from the design's rectangles; the window owns it from here on.
  SetWindowRgn(Handle(), MakeRegion(FPresenter.Region()), FALSE);
  SetTimer(Handle(), MarqueeTimer, MarqueeInterval, nullptr);
  OnClose = [this](void*, TCloseAction& Action) {
    if (!FPresenter.FormClose())
      Action = caNone;
  };
}

TWin32Banner::~TWin32Banner()
{
  // The component deletes its icon through the tray, which outlives the banner.
  FPresenter.DestroyTray();
  if (Handle() != nullptr) {
    KillTimer(Handle(), AccountingTimer);
    KillTimer(Handle(), MarqueeTimer);
  }
  if (FSkin != nullptr)
    DeleteObject(FSkin);
  if (FFont != nullptr)
    DeleteObject(FFont);
}

void TWin32Banner::SetTray(TWin32Tray& Tray, TTrayApplication& Application)
{
  FTray = &Tray;
  FTrayMenu = std::make_unique<TWin32TrayMenu>(FPresenter, Tray.Handle());
  FPresenter.CreateTray(*this, Application, Tray, FTrayMenu.get());
}

void TWin32Banner::Start()
{
  FPresenter.FormCreate();
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  Render();
}

RECT TWin32Banner::Scaled(int X, int Y, int Width, int Height) const
{
  return {X * FScale, Y * FScale, (X + Width) * FScale, (Y + Height) * FScale};
}

TPlace TWin32Banner::BannerPlace() const
{
  RECT Place{};
  GetWindowRect(Handle(), &Place);
  return {Place.left, Place.top};
}

void TWin32Banner::MoveBanner(TPlace Place)
{
  // SWP_NOREDRAW: what the move uncovers is the window system's to repaint.  Without it wine repaints the
  // desktop under the banner's whole rectangle, over the windows beneath the region's bare parts.
  SetWindowPos(Handle(), nullptr, Place.Left, Place.Top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TWin32Banner::SetBannerWidth(int32_t Width)
{
  SetWindowPos(Handle(), nullptr, 0, 0, Width, WindowHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TWin32Banner::WindowHeight() const
{
  // The design's height, but never the whole monitor: a topmost window as wide as the screen that covers it is
  // taken for a full-screen program (Windows hides its taskbar, wine hands it to the window manager).  Only the
  // region shows, 86 rows of it.
  return std::min(FPresenter.Height(), PrimaryHeight() - 1);
}

bool TWin32Banner::BannerVisible() const { return IsWindowVisible(Handle()) != FALSE; }

void TWin32Banner::SetBannerVisible(bool Visible)
{
  ShowWindow(Handle(), Visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (Visible)
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWin32Banner::SetAccountingTick(bool Running)
{
  if (Running)
    SetTimer(Handle(), AccountingTimer, AccountingInterval, nullptr);
  else
    KillTimer(Handle(), AccountingTimer);
}

void TWin32Banner::ShowInFront(TWindowId Window)
{
  if (FServices.ShowWindow)
    FServices.ShowWindow(Window);
}

HWND TWin32Banner::MenuOwner() const
{
  // The menu goes to the foreground with its owner: the tray's hidden window, so the banner is never activated.
  return FTray != nullptr ? FTray->Handle() : Handle();
}

TWin32Banner::TElement TWin32Banner::ElementAt(POINT Design) const
{
  const TForm1Display& Shown = FPresenter.Display();
  // From the top of the stacking order down: the shapes and labels take the mouse, the handle under them.
  if (Shown.Shape2.Visible && Inside(Shape2Rect, Design))
    return TElement::Other;
  if (Shown.Shape1.Visible && Inside(Shape1Rect, Design))
    return TElement::Other;
  for (const RECT& Label : {Label8Rect, Label1Rect})
    if (Inside(Label, Design))
      return TElement::Other;
  if (Inside(HandleRect, Design))
    return TElement::Handle;
  for (const RECT& Label : {Label7Rect, Label2Rect, Label3Rect})
    if (Inside(Label, Design))
      return TElement::Other;
  // The disabled gauge lets the mouse through to the skin.
  return TElement::Skin;
}

void TWin32Banner::Render()
{
  if (Handle() == nullptr)
    return;
  const TForm1Display& Now = FPresenter.Display();
  const bool Changed = !FPainted || Now.Label1.Caption != FShown.Label1.Caption ||
                       Now.Label2.Caption != FShown.Label2.Caption || Now.Label8.Caption != FShown.Label8.Caption ||
                       Now.Shape1.BrushColor != FShown.Shape1.BrushColor || Now.Shape1.Visible != FShown.Shape1.Visible ||
                       Now.Shape2.BrushColor != FShown.Shape2.BrushColor || Now.Shape2.Visible != FShown.Shape2.Visible ||
                       Now.Gauge1.Progress != FShown.Gauge1.Progress || Now.Gauge1.MaxValue != FShown.Gauge1.MaxValue ||
                       Now.Gauge1.ForeColor != FShown.Gauge1.ForeColor || Now.Gauge1.BackColor != FShown.Gauge1.BackColor;
  if (Changed)
    InvalidateRect(Handle(), nullptr, FALSE);
  FPresenter.RenderTray();
  FShown = Now;
  FPainted = true;
}

void TWin32Banner::Paint(HDC Dc)
{
  const TForm1Display& Shown = FPresenter.Display();
  // The skin at its own size (doubled at scale 2) at the top-left corner.
  if (FSkin != nullptr) {
    const HDC Source = CreateCompatibleDC(Dc);
    const HGDIOBJ Old = SelectObject(Source, FSkin);
    BITMAP Info{};
    GetObjectW(FSkin, sizeof Info, &Info);
    StretchBlt(Dc, 0, 0, Info.bmWidth * FScale, Info.bmHeight * FScale, Source, 0, 0, Info.bmWidth, Info.bmHeight,
               SRCCOPY);
    SelectObject(Source, Old);
    DeleteDC(Source);
  }
  // The activity gauge: back colour, then the bar in the fore colour (none while clNone).
  const TGaugeState& Gauge = Shown.Gauge1;
  const RECT GaugeRect = Scaled(178, 2, 63, 7);
  const HBRUSH Back = CreateSolidBrush(static_cast<COLORREF>(Gauge.BackColor));
  FillRect(Dc, &GaugeRect, Back);
  DeleteObject(Back);
  if (Gauge.ForeColor != clNone) {
    RECT Bar = GaugeRect;
    Bar.right = Bar.left + GaugeBarLength(Gauge, 63) * FScale;
    const HBRUSH Fore = CreateSolidBrush(static_cast<COLORREF>(Gauge.ForeColor));
    FillRect(Dc, &Bar, Fore);
    DeleteObject(Fore);
  }
  // The labels, yellow on the skin.
  SetBkMode(Dc, TRANSPARENT);
  SetTextColor(Dc, static_cast<COLORREF>(clYellow));
  const HGDIOBJ OldFont = SelectObject(Dc, FFont);
  auto Label = [&](const std::string& Text, const RECT& Place, UINT Align) {
    RECT At = Scaled(Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top);
    const std::wstring Line = Wide(Text);
    DrawTextW(Dc, Line.c_str(), static_cast<int>(Line.size()), &At, Align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  };
  Label(Label3Caption, Label3Rect, DT_LEFT);
  Label(Shown.Label2.Caption, Label2Rect, DT_LEFT);
  Label(Label7Caption, Label7Rect, DT_RIGHT);
  Label(Shown.Label1.Caption, Label1Rect, DT_CENTER);
  Label(Shown.Label8.Caption, Label8Rect, DT_LEFT);
  SelectObject(Dc, OldFont);
  // The state marker at the tongue's tip, and the overrun marker over the whole tongue.
  if (Shown.Shape1.Visible) {
    const RECT Tip = Scaled(40, 74, 11, 17);
    const HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(Shown.Shape1.BrushColor));
    FillRect(Dc, &Tip, Brush);
    DeleteObject(Brush);
  }
  if (Shown.Shape2.Visible) {
    const RECT Over = Scaled(16, 48, 65, 65);
    const HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(Shown.Shape2.BrushColor));
    const HBRUSH Frame = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(Dc, &Over, Brush);
    FrameRect(Dc, &Over, Frame);
    DeleteObject(Brush);
    DeleteObject(Frame);
  }
}

bool TWin32Banner::CloseAllowed()
{
  TCloseAction Action = caNone + 1;
  if (OnClose)
    OnClose(this, Action);
  return Action != caNone;
}

LRESULT TWin32Banner::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  switch (Message) {
  case WM_TIMER:
    if (WParam == AccountingTimer)
      FPresenter.Timer1Timer();
    else if (WParam == MarqueeTimer)
      FPresenter.Timer2Timer();
    return 0;
  case WM_PAINT: {
    // Drawn off screen first: the marquee repaints ten times a second without flicker.
    PaintOffScreen(Handle(), 265 * FScale, 91 * FScale, [this](HDC Dc) { Paint(Dc); });
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;
  case WM_MOUSEMOVE: {
    const POINT Design{GET_X_LPARAM(LParam) / FScale, GET_Y_LPARAM(LParam) / FScale};
    if (ElementAt(Design) == TElement::Skin)
      FPresenter.CoolForm1MouseMove();
    return 0;
  }
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    const POINT Design{GET_X_LPARAM(LParam) / FScale, GET_Y_LPARAM(LParam) / FScale};
    const TElement Element = ElementAt(Design);
    if (Element == TElement::Handle) {
      FPresenter.origineMouseDown((WParam & MK_CONTROL) != 0);
      if (Message == WM_LBUTTONDOWN) {
        FHandlePressed = true;
        SetCapture(Handle());
      }
    } else if (Element == TElement::Skin && Message == WM_LBUTTONDOWN) {
      // The skin drags the banner: a window-system move.
      ReleaseCapture();
      SendMessageW(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
    return 0;
  }
  case WM_LBUTTONUP: {
    const POINT Design{GET_X_LPARAM(LParam) / FScale, GET_Y_LPARAM(LParam) / FScale};
    const bool Click = FHandlePressed && ElementAt(Design) == TElement::Handle;
    FHandlePressed = false;
    if (GetCapture() == Handle())
      ReleaseCapture();
    if (Click)
      FPresenter.origineClick();
    return 0;
  }
  case WM_MOUSEACTIVATE:
    return MA_NOACTIVATE;
  case WM_COMMAND:
    // A menu command sent to the banner (an accelerator, or a test driving the program as a user would).
    if (LOWORD(WParam) >= MenuCommandBase && LOWORD(WParam) <= MenuCommandBase + static_cast<UINT>(TCommand::Quitter1))
      FPresenter.Run(static_cast<TCommand>(LOWORD(WParam) - MenuCommandBase));
    return 0;
  case WM_CONTEXTMENU: {
    POINT Where{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
    if (Where.x == -1 && Where.y == -1)
      GetCursorPos(&Where);
    RunPopupMenu(FPresenter, MenuOwner(), Where);
    return 0;
  }
  case WM_RBUTTONUP: {
    POINT Where{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
    ClientToScreen(Handle(), &Where);
    RunPopupMenu(FPresenter, MenuOwner(), Where);
    return 0;
  }
  case WM_CLOSE:
    // Refused, for the system's close command and Alt+F4 alike.
    if (!CloseAllowed())
      return 0;
    break;
  case WM_SYSCOMMAND:
    if ((WParam & 0xFFF0) == SC_CLOSE && !CloseAllowed())
      return 0;
    if ((WParam & 0xFFF0) == SC_MINIMIZE || (WParam & 0xFFF0) == SC_MAXIMIZE)
      return 0;
    break;
  case WM_SIZE:
    // Back to the normal state at every size event.
    if (WParam == SIZE_MINIMIZED || WParam == SIZE_MAXIMIZED)
      ShowWindow(Handle(), SW_RESTORE);
    return 0;
  case WM_DPICHANGED:
    // The banner keeps the scale it started with: its region and skin are made once.
    return 0;
  default:
    break;
  }
  return Default(Message, WParam, LParam);
}
