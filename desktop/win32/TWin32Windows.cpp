// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32Windows.h"

#include <commctrl.h>

#include "desktop/presenter/TTexts.h"
#include "desktop/win32/Win32Gdi.h"
#include "platform/win32/TWin32VersionInfo.h"
#include "resources/TResources.h"

namespace {

// Both timer ids are 1, but SetTimer ids are kept per window, and each id is only set on its own
// window (the fade window and the about box), so they never meet.
constexpr UINT_PTR FadeTimer = 1;
constexpr UINT_PTR SplashTimer = 1;
// Control id of the about box's OK button, given as its HMENU and matched against the low word of
// WM_COMMAND's wParam.
constexpr int ButtonId = 1;

// Closing a secondary window hides it.
bool HideOnClose(HWND Window, UINT Message)
{
  // Only WM_CLOSE is taken: answering true makes the caller return 0 without DefWindowProc, which
  // would otherwise destroy the window, so the window and its state outlive a close and can be
  // shown again.
  if (Message != WM_CLOSE)
    return false;
  ShowWindow(Window, SW_HIDE);
  return true;
}

} // namespace

// ---- TForm2 -----------------------------------------------------------------

TWin32Form2::TWin32Form2(const TNetMonitor& Monitor, const TForm2Display& Display) : FMonitor(Monitor), FDisplay(Display)
{
  // The design's pixels at 96 dpi, times the screen's scale.
  const int S = ScreenScale();
  // With S = 2 the window is placed at 396, 228 and is 1334 x 486 pixels.
  Create(L"TavreloForm2", 0, WS_OVERLAPPEDWINDOW, Wide(Form2Caption), 198 * S, 114 * S, 667 * S, 243 * S, nullptr,
         GetSysColorBrush(COLOR_BTNFACE), LoadPngIcon(IconResource32, 32));
  FFont = MakeFont(L"Arial", 11 * S);
  // The list keeps a fixed scaled height of 185; WM_SIZE later changes only its width.
  FList = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0,
                          0, 659 * S, 185 * S, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(FList, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  FLabel1 = CreateWindowExW(0, L"STATIC", L"Indicateur", WS_CHILD | WS_VISIBLE, 8 * S, 192 * S, 200 * S, 15 * S,
                            Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  FLabel2 = CreateWindowExW(0, L"STATIC", L"Label2", WS_CHILD | WS_VISIBLE, 232 * S, 192 * S, 200 * S, 15 * S, Handle(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  // FALSE asks for no redraw, since nothing is shown yet; the font is freed on WM_DESTROY.
  for (HWND Child : {FList, FLabel1, FLabel2})
    SendMessageW(Child, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  // Row 0 of the grid holds the headers, and the columns are inserted only here, each 64 * S wide;
  // Render later only renames them.
  const TStringGrid& Grid = FMonitor.sgmib;
  for (int Col = 0; Col < Grid.ColCount(); ++Col) {
    std::wstring Header = Wide(Grid.Cell(Col, 0));
    LVCOLUMNW Column{};
    Column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    Column.cx = 64 * S;
    Column.pszText = Header.data();
    Column.iSubItem = Col;
    ListView_InsertColumn(FList, Col, &Column);
  }
  // Fills the rows and labels straight away, so the window has content before it is first shown.
  Render();
}

void TWin32Form2::Render()
{
  const TStringGrid& Grid = FMonitor.sgmib;
  // The rows are rewritten only when the grid's revision differs from the one last shown, so
  // Render can be called often at little cost.
  if (Grid.Revision() != FShownRevision) {
    FShownRevision = Grid.Revision();
    for (int Col = 0; Col < Grid.ColCount(); ++Col) {
      std::wstring Header = Wide(Grid.Cell(Col, 0));
      LVCOLUMNW Column{};
      Column.mask = LVCF_TEXT;
      Column.pszText = Header.data();
      ListView_SetColumn(FList, Col, &Column);
    }
    // Repaints are held off while the rows are deleted and rewritten, then turned back on after
    // the loop.
    SendMessageW(FList, WM_SETREDRAW, FALSE, 0);
    // The header row is not a list row: a grid of RowCount 5 gives 4 items, and surplus items are
    // deleted from the end, while the rows that remain are rewritten through SetListRow.
    const int Rows = Grid.RowCount() - 1;
    while (ListView_GetItemCount(FList) > Rows)
      ListView_DeleteItem(FList, ListView_GetItemCount(FList) - 1);
    for (int Row = 0; Row < Rows; ++Row) {
      std::vector<std::string> Cells;
      for (int Col = 0; Col < Grid.ColCount(); ++Col)
        Cells.push_back(Grid.Cell(Col, Row + 1));
      SetListRow(FList, Row, Cells);
    }
    SendMessageW(FList, WM_SETREDRAW, TRUE, 0);
  }
  // Each label is compared with the text last set, so SetWindowTextW runs only on a change.
  if (FDisplay.Label1.Caption != FShownLabel1) {
    FShownLabel1 = FDisplay.Label1.Caption;
    SetWindowTextW(FLabel1, Wide(FShownLabel1).c_str());
  }
  if (FDisplay.Label2.Caption != FShownLabel2) {
    FShownLabel2 = FDisplay.Label2.Caption;
    SetWindowTextW(FLabel2, Wide(FShownLabel2).c_str());
  }
}

LRESULT TWin32Form2::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (HideOnClose(Handle(), Message))
    return 0;
  // The low word of lParam is the new client width; FList is still null for a WM_SIZE that comes
  // before the constructor has created it.
  if (Message == WM_SIZE && FList != nullptr) {
    MoveWindow(FList, 0, 0, LOWORD(LParam), 185 * ScreenScale(), TRUE);
    return 0;
  }
  // The message still goes on to Default after the font is freed.
  if (Message == WM_DESTROY && FFont != nullptr) {
    DeleteObject(FFont);
    FFont = nullptr;
  }
  return Default(Message, WParam, LParam);
}

// ---- TForm3 -----------------------------------------------------------------

TWin32Form3::TWin32Form3(const TForm3Display& Display) : FDisplay(Display)
{
  const DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD ExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
  const int S = ScreenScale();
  // Answers the outer window size that gives a scaled client area of 155 x 446 with these styles;
  // the 0, 0 position is replaced in ShowCentred.
  const SIZE Outer = OuterSize(Style, ExStyle, 155 * S, 446 * S);
  Create(L"TavreloForm3", ExStyle, Style, Wide(Form3Caption), 0, 0, Outer.cx, Outer.cy, nullptr,
         GetSysColorBrush(COLOR_BTNFACE));
  FFont = MakeFont(L"Arial", 11 * S, FW_BOLD);
  // Keeps a copy of the gauge, so Render can tell whether anything changed.
  FShown = FDisplay.Gauge1;
}

void TWin32Form3::ShowCentred()
{
  // Only a hidden window is centred; a window already shown keeps its place and is only brought to
  // the front.
  if (!IsWindowVisible(Handle())) {
    RECT Place;
    GetWindowRect(Handle(), &Place);
    const POINT At = CentredOnScreen(Place.right - Place.left, Place.bottom - Place.top);
    SetWindowPos(Handle(), HWND_TOPMOST, At.x, At.y, 0, 0, SWP_NOSIZE);
  }
  ShowInFront(Handle());
}

void TWin32Form3::Render()
{
  const TGaugeState& Now = FDisplay.Gauge1;
  // Returns without repainting when all five gauge fields match the copy; otherwise it invalidates
  // without erasing, because WM_PAINT fills the whole client area itself.
  if (Now.Progress == FShown.Progress && Now.MaxValue == FShown.MaxValue && Now.ForeColor == FShown.ForeColor &&
      Now.BackColor == FShown.BackColor && Now.MinValue == FShown.MinValue)
    return;
  FShown = Now;
  InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT TWin32Form3::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (HideOnClose(Handle(), Message))
    return 0;
  if (Message == WM_PAINT) {
    PAINTSTRUCT Painting;
    const HDC Dc = BeginPaint(Handle(), &Painting);
    RECT Client;
    GetClientRect(Handle(), &Client);
    // Paints from the live display, not from FShown.
    const TGaugeState& Gauge = FDisplay.Gauge1;
    // A single-line frame, the background, then the bar from the bottom and the centred percentage.
    const HBRUSH Back = CreateSolidBrush(static_cast<COLORREF>(Gauge.BackColor == clNone ? clBlue : Gauge.BackColor));
    FillRect(Dc, &Client, Back);
    DeleteObject(Back);
    RECT Inner = Client;
    InflateRect(&Inner, -1, -1);
    // The inner rectangle is the client area less one pixel on each side, for the frame: with an
    // inner height of 444 and a length of 111, the bar spans the bottom 111 pixels.
    const int Length = GaugeBarLength(Gauge, Inner.bottom - Inner.top);
    RECT Bar{Inner.left, Inner.bottom - Length, Inner.right, Inner.bottom};
    const HBRUSH Fore = CreateSolidBrush(static_cast<COLORREF>(Gauge.ForeColor == clNone ? clYellow : Gauge.ForeColor));
    FillRect(Dc, &Bar, Fore);
    DeleteObject(Fore);
    // The frame is drawn after both fills, so it lies over the edge of the background.
    FrameRect(Dc, &Client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(0, 0, 0));
    // The old font is selected back in before EndPaint.
    const HGDIOBJ Old = SelectObject(Dc, FFont);
    const std::wstring Text = Wide(GaugeText(Gauge));
    DrawTextW(Dc, Text.c_str(), static_cast<int>(Text.size()), &Client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(Dc, Old);
    EndPaint(Handle(), &Painting);
    return 0;
  }
  return Default(Message, WParam, LParam);
}

// ---- TForm4 -----------------------------------------------------------------

TWin32Form4::TWin32Form4()
{
  const int S = ScreenScale();
  // The window is layered, so it is only seen once SetLayeredWindowAttributes gives it an alpha,
  // taken here from the fade's current value.
  Create(L"TavreloForm4", WS_EX_TOPMOST | WS_EX_LAYERED, WS_OVERLAPPEDWINDOW, Wide(Form4Caption), 0, 0, 771 * S, 470 * S,
         nullptr, GetSysColorBrush(COLOR_BTNFACE));
  SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(FFade.AlphaBlendValue()), LWA_ALPHA);
  // The negative height asks for a character height of 15 * S pixels.
  FFont = CreateFontW(-15 * S, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
  RECT Client;
  GetClientRect(Handle(), &Client);
  std::string Text;
  // A multiline edit control breaks lines only on CR LF, so each '\n' gets a '\r' before it:
  // "a\nb" becomes "a\r\nb".
  for (char C : HelpText()) {
    if (C == '\n')
      Text += '\r';
    Text += C;
  }
  FMemo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", Wide(Text).c_str(),
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
                          Client.right, Client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(FMemo, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  // The fade timer runs from creation on, the window shown or not.
  SetTimer(Handle(), FadeTimer, FadeInterval, nullptr);
}

void TWin32Form4::ShowFading()
{
  if (!IsWindowVisible(Handle())) {
    // The fade restarts, and its alpha is applied before the window is shown, so it does not first
    // appear at the old opacity.
    FFade.FormShow();
    SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(FFade.AlphaBlendValue()), LWA_ALPHA);
    RECT Place;
    GetWindowRect(Handle(), &Place);
    const POINT At = CentredOnScreen(Place.right - Place.left, Place.bottom - Place.top);
    SetWindowPos(Handle(), HWND_TOPMOST, At.x, At.y, 0, 0, SWP_NOSIZE);
  }
  ShowInFront(Handle());
}

LRESULT TWin32Form4::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (HideOnClose(Handle(), Message))
    return 0;
  switch (Message) {
  case WM_TIMER:
    // Timer1Timer answers true when the alpha has changed, and only then is the layered alpha
    // updated.
    if (WParam == FadeTimer && FFade.Timer1Timer())
      SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(FFade.AlphaBlendValue()), LWA_ALPHA);
    return 0;
  case WM_SIZE:
    if (FMemo != nullptr)
      MoveWindow(FMemo, 0, 0, LOWORD(LParam), HIWORD(LParam), TRUE);
    return 0;
  case WM_DESTROY:
    KillTimer(Handle(), FadeTimer);
    if (FFont != nullptr)
      DeleteObject(FFont);
    FFont = nullptr;
    break;
  default:
    break;
  }
  return Default(Message, WParam, LParam);
}

// ---- TVerAboutBox -------------------------------------------------------------

TWin32AboutBox::TWin32AboutBox() : FScale(ScreenScale())
{
  const int S = FScale;
  // Centred once at creation; ShowSplash centres it again each time it is shown from hidden.
  const POINT At = CentredOnScreen(272 * S, 83 * S);
  Create(L"TavreloAboutBox", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP, Wide(AboutBoxCaption), At.x, At.y, 272 * S,
         83 * S, nullptr, GetSysColorBrush(COLOR_BTNFACE));
  // The icon is loaded at 32 * S and stretched to 37 * S when painted.
  FIcon = LoadPngIcon(IconResource32, 32 * S);
  FFont = MakeFont(L"Arial", 11 * S);
  FButton = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 58 * S, 273 * S, 25 * S, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ButtonId)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(FButton, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  // FormCreate: the timer runs for the rest of the program's life.
  SetTimer(Handle(), SplashTimer, SplashInterval, nullptr);
}

void TWin32AboutBox::ShowSplash()
{
  if (!IsWindowVisible(Handle())) {
    // FormShow: the count starts again and the texts are read afresh.
    FSplash.FormShow();
    const TAboutBoxTexts Texts = AboutBoxTexts(OwnModulePath());
    FProduct = Wide(Texts.lblProductName);
    FVersion = Wide(Texts.lblVersion);
    FCopyright = Wide(Texts.lblCopyright);
    const POINT At = CentredOnScreen(272 * FScale, 83 * FScale);
    // Every call avoids activation (SWP_NOACTIVATE, SW_SHOWNOACTIVATE), so the splash never takes
    // the focus.
    SetWindowPos(Handle(), HWND_TOPMOST, At.x, At.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  // Topmost is set again on every call, even for a box already shown, to lift it over other
  // topmost windows.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Paints at once, without waiting for the queue to reach WM_PAINT.
  UpdateWindow(Handle());
}

LRESULT TWin32AboutBox::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (HideOnClose(Handle(), Message))
    return 0;
  switch (Message) {
  case WM_TIMER:
    // Timer1Timer answers true when the splash time is over; the box is then hidden while the
    // timer keeps running.
    if (WParam == SplashTimer && FSplash.Timer1Timer())
      ShowWindow(Handle(), SW_HIDE);
    return 0;
  case WM_COMMAND:
    if (LOWORD(WParam) == ButtonId)
      ShowWindow(Handle(), SW_HIDE);
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT Painting;
    const HDC Dc = BeginPaint(Handle(), &Painting);
    // The yellow panel with its bevels, the icon and the three labels.
    const int S = FScale;
    // The yellow panel is 57 * S high and ends just above the OK button, which starts at 58 * S.
    RECT Panel{0, 0, 272 * S, 57 * S};
    const HBRUSH Yellow = CreateSolidBrush(static_cast<COLORREF>(clYellow));
    FillRect(Dc, &Panel, Yellow);
    DeleteObject(Yellow);
    DrawEdge(Dc, &Panel, EDGE_ETCHED, BF_RECT);
    if (FIcon != nullptr)
      DrawIconEx(Dc, 8 * S, 8 * S, FIcon, 37 * S, 37 * S, 0, nullptr, DI_NORMAL);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(0, 0, 0));
    const HGDIOBJ Old = SelectObject(Dc, FFont);
    // The three labels stand 12 * S apart, to the right of the icon.
    TextOutW(Dc, 46 * S, 6 * S, FProduct.c_str(), static_cast<int>(FProduct.size()));
    TextOutW(Dc, 46 * S, 18 * S, FVersion.c_str(), static_cast<int>(FVersion.size()));
    TextOutW(Dc, 46 * S, 30 * S, FCopyright.c_str(), static_cast<int>(FCopyright.size()));
    SelectObject(Dc, Old);
    EndPaint(Handle(), &Painting);
    return 0;
  }
  case WM_DESTROY:
    KillTimer(Handle(), SplashTimer);
    // The icon and the font made in the constructor are freed here; the timer is killed first.
    if (FIcon != nullptr)
      DestroyIcon(FIcon);
    if (FFont != nullptr)
      DeleteObject(FFont);
    FIcon = nullptr;
    FFont = nullptr;
    break;
  default:
    break;
  }
  return Default(Message, WParam, LParam);
}
