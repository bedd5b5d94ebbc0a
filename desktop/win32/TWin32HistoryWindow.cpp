// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32HistoryWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "desktop/presenter/TTexts.h"
#include "desktop/win32/Win32Gdi.h"
#include "resources/TResources.h"

namespace {

constexpr UINT_PTR RefreshTimer = 1;
// The design's client size and margins at 96 dpi, as the Qt window's.
constexpr int DesignWidth = 720;
constexpr int DesignHeight = 640;
constexpr int Margin = 9;
constexpr int TitleHeight = 18;
// The room above and below the text in a row of the table, at 96 dpi.
constexpr int RowPadding = 6;

COLORREF Colour(int32_t Value) { return static_cast<COLORREF>(Value); }

void Fill(HDC Dc, const RECT& Rect, COLORREF Colour)
{
  const HBRUSH Brush = CreateSolidBrush(Colour);
  FillRect(Dc, &Rect, Brush);
  DeleteObject(Brush);
}

void Line(HDC Dc, HPEN Pen, int X1, int Y1, int X2, int Y2)
{
  const HGDIOBJ Old = SelectObject(Dc, Pen);
  MoveToEx(Dc, X1, Y1, nullptr);
  LineTo(Dc, X2, Y2);
  SelectObject(Dc, Old);
}

// Draw Text in Rect with Format, in Colour.
void Text(HDC Dc, const std::string& Text, RECT Rect, UINT Format, COLORREF Colour)
{
  SetTextColor(Dc, Colour);
  const std::wstring Wide = ::Wide(Text);
  DrawTextW(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &Rect, Format | DT_SINGLELINE | DT_NOPREFIX);
}

// Answer how the table's Column lines up, its title as its cells: figures on the right, the month on the left.
int ColumnFormat(int Column) { return HistoryFiguresColumn(size_t(Column)) ? LVCFMT_RIGHT : LVCFMT_LEFT; }

int TextWidth(HDC Dc, const std::string& Text)
{
  const std::wstring Wide = ::Wide(Text);
  SIZE Size{};
  GetTextExtentPoint32W(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &Size);
  return Size.cx;
}

} // namespace

// ---- The chart -----------------------------------------------------------------

TWin32HistoryChart::TWin32HistoryChart(HWND Parent, const THistoryDisplay& Display, HFONT Font, HFONT Bold, int Scale)
    : FDisplay(Display), FFont(Font), FBold(Bold), FScale(Scale)
{
  Create(L"TavreloHistoryChart", 0, WS_CHILD | WS_VISIBLE, L"Chart1", 0, 0, 0, 0, Parent);
  // One tool over the whole chart whose text is the tip of the bar under the pointer, asked for when shown.
  FTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                         Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  TTTOOLINFOW Tool{};
  Tool.cbSize = sizeof Tool;
  Tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  Tool.hwnd = Handle();
  Tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  Tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
}

void TWin32HistoryChart::Render()
{
  FTipBar = -1;
  SendMessageW(FTip, TTM_POP, 0, 0);
  InvalidateRect(Handle(), nullptr, FALSE);
}

RECT TWin32HistoryChart::PlotRect(HDC Dc, int Width, int Height) const
{
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Dc, &Metrics);
  const int LineHeight = Metrics.tmHeight;
  int Widest = 0;
  for (const THistoryTick& Tick : FDisplay.Ticks)
    Widest = std::max(Widest, TextWidth(Dc, Tick.Label));
  const int Pad = LineHeight / 2;
  // Left of the plot the hour marks; under it the days' numbers, then the legend.
  RECT Plot{Widest + Pad + 4, LineHeight / 2 + Pad / 2, Width - Pad, Height - 2 * LineHeight - Pad - 6};
  Plot.right = std::max(Plot.right, Plot.left + 1);
  Plot.bottom = std::max(Plot.bottom, Plot.top + 1);
  return Plot;
}

void TWin32HistoryChart::Paint(HDC Dc, int Width, int Height)
{
  const RECT Whole{0, 0, Width, Height};
  Fill(Dc, Whole, GetSysColor(COLOR_WINDOW));
  SetBkMode(Dc, TRANSPARENT);
  const HGDIOBJ OldFont = SelectObject(Dc, FFont);
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Dc, &Metrics);
  const int LineHeight = Metrics.tmHeight;
  const RECT Plot = PlotRect(Dc, Width, Height);
  const int PlotWidth = Plot.right - Plot.left;
  const int PlotHeight = Plot.bottom - Plot.top;
  const COLORREF Ink = GetSysColor(COLOR_WINDOWTEXT);

  // The hour marks: a light line across the plot and the figure at its left.
  const HPEN Grid = CreatePen(PS_SOLID, 1, RGB(0xd8, 0xd8, 0xd8));
  for (const THistoryTick& Tick : FDisplay.Ticks) {
    const int Y = Plot.bottom - HistoryPixels(FDisplay, Tick.Seconds, PlotHeight);
    Line(Dc, Grid, Plot.left, Y, Plot.right, Y);
    Text(Dc, Tick.Label, {0, Y - LineHeight / 2, Plot.left - 6, Y + LineHeight - LineHeight / 2}, DT_RIGHT | DT_VCENTER,
         Ink);
  }
  DeleteObject(Grid);

  // The bars where the presenter places them, today's slot marked, and the days' numbers it keeps.
  const std::vector<THistorySlot> Slots =
      HistorySlots(FDisplay, PlotWidth, PlotHeight, TextWidth(Dc, HistoryWidestDay) + HistoryDayMargin * FScale);
  for (size_t I = 0; I < Slots.size(); ++I) {
    const THistorySlot& Slot = Slots[I];
    const THistoryBar& Bar = FDisplay.Bars[I];
    if (Bar.Kind == THistoryDayKind::Today)
      Fill(Dc, {Plot.left + Slot.Left, Plot.top, Plot.left + Slot.Left + Slot.Width, Plot.bottom}, RGB(0xe2, 0xec, 0xfa));
    if (Slot.BarHeight > 0)
      Fill(Dc,
           {Plot.left + Slot.BarLeft, Plot.bottom - Slot.BarHeight, Plot.left + Slot.BarLeft + Slot.BarWidth,
            Plot.bottom},
           Colour(Bar.OverShare ? HistoryOverColor : HistoryWithinColor));
    if (Slot.Labelled) {
      SelectObject(Dc, Bar.Number.Bold ? FBold : FFont);
      const int Middle = Plot.left + Slot.Left + Slot.Width / 2;
      const int Top = Plot.bottom + HistoryDayGap * FScale;
      Text(Dc, Bar.Label, {Middle - 2 * LineHeight, Top, Middle + 2 * LineHeight, Top + LineHeight}, DT_CENTER | DT_TOP,
           Bar.Number.Grey ? GetSysColor(COLOR_GRAYTEXT) : Ink);
      SelectObject(Dc, FFont);
    }
  }
  const HPEN Axis = CreatePen(PS_SOLID, 1, Ink);
  Line(Dc, Axis, Plot.left, Plot.bottom, Plot.right, Plot.bottom);
  DeleteObject(Axis);

  // The daily share's dashed line across the term, and the legend that names it.
  const int LegendTop = Plot.bottom + LineHeight + 8;
  const int LegendMiddle = LegendTop + LineHeight / 2;
  int LegendLeft = Plot.left;
  if (const int Share = HistoryShareHeight(FDisplay, PlotHeight); Share >= 0) {
    const LOGBRUSH Brush{BS_SOLID, Colour(HistoryShareColor), 0};
    const HPEN Dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, std::max(2, LineHeight / 7), &Brush, 0, nullptr);
    const int Y = Plot.bottom - Share;
    Line(Dc, Dashed, Plot.left, Y, Plot.right, Y);
    Line(Dc, Dashed, LegendLeft, LegendMiddle, LegendLeft + 2 * LineHeight, LegendMiddle);
    DeleteObject(Dashed);
    LegendLeft += 2 * LineHeight + LineHeight / 2;
  }
  Text(Dc, FDisplay.ShareLegend, {LegendLeft, LegendTop, Plot.right, LegendTop + LineHeight}, DT_LEFT | DT_VCENTER, Ink);
  if (!FDisplay.OverLegend.empty()) {
    // A swatch of the colour of the days over the share, and what it means.
    LegendLeft += TextWidth(Dc, FDisplay.ShareLegend) + 2 * LineHeight;
    const int Swatch = Metrics.tmAscent * 2 / 3;
    Fill(Dc, {LegendLeft, LegendMiddle - Swatch / 2, LegendLeft + Swatch, LegendMiddle - Swatch / 2 + Swatch},
         Colour(HistoryOverColor));
    LegendLeft += Swatch + LineHeight / 2;
    Text(Dc, FDisplay.OverLegend, {LegendLeft, LegendTop, std::max<LONG>(Plot.right, LegendLeft), LegendTop + LineHeight},
         DT_LEFT | DT_VCENTER, Ink);
  }
  SelectObject(Dc, OldFont);
}

void TWin32HistoryChart::Track(int X, int Y)
{
  RECT Client;
  GetClientRect(Handle(), &Client);
  const HDC Dc = GetDC(Handle());
  const HGDIOBJ Old = SelectObject(Dc, FFont);
  const RECT Plot = PlotRect(Dc, Client.right, Client.bottom);
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Dc, &Metrics);
  SelectObject(Dc, Old);
  ReleaseDC(Handle(), Dc);
  const int Bar = HistoryTipAt(FDisplay, Plot.right - Plot.left, Plot.bottom - Plot.top,
                               HistoryDayGap * FScale + Metrics.tmHeight, X - Plot.left, Y - Plot.top);
  if (Bar == FTipBar)
    return;
  FTipBar = Bar;
  // The tip asks for its text again when it shows next; away from the bars the text is empty and none shows.
  SendMessageW(FTip, TTM_POP, 0, 0);
}

LRESULT TWin32HistoryChart::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  switch (Message) {
  case WM_PAINT: {
    RECT Client;
    GetClientRect(Handle(), &Client);
    // Drawn off screen first: no flicker when the window is resized.
    PaintOffScreen(Handle(), Client.right, Client.bottom, [&](HDC Dc) { Paint(Dc, Client.right, Client.bottom); });
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;
  case WM_SIZE:
    InvalidateRect(Handle(), nullptr, FALSE);
    return 0;
  case WM_MOUSEMOVE:
    Track(GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
    return 0;
  case WM_NOTIFY: {
    auto* Asked = reinterpret_cast<NMTTDISPINFOW*>(LParam);
    if (Asked->hdr.hwndFrom == FTip && Asked->hdr.code == TTN_GETDISPINFOW) {
      FTipText = FTipBar >= 0 && size_t(FTipBar) < FDisplay.Bars.size() ? Wide(FDisplay.Bars[size_t(FTipBar)].Tip)
                                                                           : std::wstring();
      Asked->lpszText = FTipText.data();
      return 0;
    }
    break;
  }
  default:
    break;
  }
  return Default(Message, WParam, LParam);
}

// ---- TForm5 -------------------------------------------------------------------

TWin32Form5::TWin32Form5(TJournalFile& File, const TCounterState& State, TClock& Clock, TErrorBoundary& Boundary)
    : FPresenter(File, State, Clock), FBoundary(Boundary), FScale(ScreenScale())
{
  const int S = FScale;
  const DWORD Style = WS_OVERLAPPEDWINDOW;
  const SIZE Outer = OuterSize(Style, 0, DesignWidth * S, DesignHeight * S);
  Create(L"TavreloForm5", 0, Style, Wide(Form5Caption), 0, 0, Outer.cx, Outer.cy, nullptr,
         GetSysColorBrush(COLOR_BTNFACE), LoadPngIcon(IconResource32, 32));
  FFont = MakeFont(L"Arial", 12 * S);
  FBold = MakeFont(L"Arial", 12 * S, FW_BOLD);
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  FLabel1 = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 0,
                            0, Handle(), nullptr, Instance, nullptr);
  SendMessageW(FLabel1, WM_SETFONT, reinterpret_cast<WPARAM>(FBold), FALSE);
  FChart1 = std::make_unique<TWin32HistoryChart>(Handle(), FPresenter.Display(), FFont, FBold, S);
  FGrid1 = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER,
                           0, 0, 0, 0, Handle(), nullptr, Instance, nullptr);
  SendMessageW(FGrid1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  ListView_SetExtendedListViewStyle(FGrid1, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  // A list view's row is its font's height and no more, its grid line over the letters' feet; a list of
  // small images as high as the row wanted makes it higher (the list view destroys the list with itself).
  const HDC Screen = GetDC(FGrid1);
  const HGDIOBJ Old = SelectObject(Screen, FFont);
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Screen, &Metrics);
  SelectObject(Screen, Old);
  ReleaseDC(FGrid1, Screen);
  ListView_SetImageList(FGrid1, ImageList_Create(1, Metrics.tmHeight + RowPadding * S, ILC_COLOR, 0, 1), LVSIL_SMALL);
  RECT Client;
  GetClientRect(Handle(), &Client);
  Layout(Client.right, Client.bottom);
}

TWin32Form5::~TWin32Form5()
{
  // The chart goes with its parent's window; the fonts it draws with go after both.
  if (Handle() != nullptr) {
    KillTimer(Handle(), RefreshTimer);
    DestroyWindow(Handle());
  }
  FChart1.reset();
  if (FFont != nullptr)
    DeleteObject(FFont);
  if (FBold != nullptr)
    DeleteObject(FBold);
}

void TWin32Form5::ShowCentred()
{
  if (!IsWindowVisible(Handle())) {
    Refresh();
    RECT Place;
    GetWindowRect(Handle(), &Place);
    const POINT At = CentredOnScreen(Place.right - Place.left, Place.bottom - Place.top);
    SetWindowPos(Handle(), nullptr, At.x, At.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowInFront(Handle());
}

void TWin32Form5::Refresh()
{
  FBoundary.Run([this] { FPresenter.Refresh(); });
  Render();
}

void TWin32Form5::Render()
{
  const THistoryDisplay& Shown = FPresenter.Display();
  SetWindowTextW(Handle(), Wide(Shown.Caption.empty() ? Form5Caption : Shown.Caption).c_str());
  SetWindowTextW(FLabel1, Wide(Shown.Title).c_str());
  FChart1->Render();
  SendMessageW(FGrid1, WM_SETREDRAW, FALSE, 0);
  const int Columns = static_cast<int>(Shown.Columns.size());
  while (Header_GetItemCount(ListView_GetHeader(FGrid1)) < Columns) {
    const int Column = Header_GetItemCount(ListView_GetHeader(FGrid1));
    LVCOLUMNW Added{};
    Added.mask = LVCF_FMT | LVCF_SUBITEM | LVCF_WIDTH;
    Added.fmt = ColumnFormat(Column);
    Added.iSubItem = Column;
    ListView_InsertColumn(FGrid1, Column, &Added);
  }
  for (int Column = 0; Column < Columns; ++Column) {
    std::wstring Header = Wide(Shown.Columns[size_t(Column)]);
    // The format goes with the text: a title set alone lines up on the left, whatever its column's format.
    LVCOLUMNW Named{};
    Named.mask = LVCF_FMT | LVCF_TEXT;
    Named.fmt = ColumnFormat(Column);
    Named.pszText = Header.data();
    ListView_SetColumn(FGrid1, Column, &Named);
  }
  const int Rows = static_cast<int>(Shown.Months.size());
  while (ListView_GetItemCount(FGrid1) > Rows)
    ListView_DeleteItem(FGrid1, ListView_GetItemCount(FGrid1) - 1);
  for (int Row = 0; Row < Rows; ++Row)
    SetListRow(FGrid1, Row, HistoryCells(Shown, size_t(Row)));
  SendMessageW(FGrid1, WM_SETREDRAW, TRUE, 0);
  RECT Client;
  GetClientRect(Handle(), &Client);
  Layout(Client.right, Client.bottom);
}

void TWin32Form5::Layout(int Width, int Height)
{
  if (FGrid1 == nullptr || FChart1 == nullptr)
    return;
  const int S = FScale;
  const int Inner = std::max(Width - 2 * Margin * S, 1);
  // The table takes the height of its header and its twelve rows; the chart takes what is left.
  RECT Row{};
  if (!ListView_GetItemRect(FGrid1, 0, &Row, LVIR_BOUNDS))
    Row = {0, 0, 0, 18 * S};
  RECT Header{};
  GetWindowRect(ListView_GetHeader(FGrid1), &Header);
  const int Needed = (Header.bottom - Header.top) + HistoryMonths * (Row.bottom - Row.top) +
                     4 * GetSystemMetrics(SM_CYEDGE);
  const int GridHeight = std::min(Needed, Height / 2);
  const int ChartTop = Margin * S + TitleHeight * S + 4 * S;
  const int GridTop = Height - Margin * S - GridHeight;
  MoveWindow(FLabel1, Margin * S, Margin * S, Inner, TitleHeight * S, TRUE);
  MoveWindow(FChart1->Handle(), Margin * S, ChartTop, Inner, std::max(GridTop - Margin * S - ChartTop, 1), TRUE);
  MoveWindow(FGrid1, Margin * S, GridTop, Inner, GridHeight, TRUE);
  // The columns share the width, the month's a little wider.
  const int Columns = Header_GetItemCount(ListView_GetHeader(FGrid1));
  if (Columns > 0) {
    const int Usable = Inner - GetSystemMetrics(SM_CXVSCROLL) - 4;
    const int Month = Usable * 2 / (Columns + 1);
    for (int Column = 0; Column < Columns; ++Column)
      ListView_SetColumnWidth(FGrid1, Column, Column == 0 ? Month : (Usable - Month) / std::max(Columns - 1, 1));
  }
}

LRESULT TWin32Form5::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam)
{
  switch (Message) {
  case WM_CLOSE:
    // Closing hides it.
    ShowWindow(Handle(), SW_HIDE);
    return 0;
  case WM_SHOWWINDOW:
    // Read again once a minute while shown; the timer sleeps while hidden.
    if (WParam != FALSE)
      SetTimer(Handle(), RefreshTimer, HistoryRefreshInterval, nullptr);
    else
      KillTimer(Handle(), RefreshTimer);
    break;
  case WM_TIMER:
    if (WParam == RefreshTimer)
      Refresh();
    return 0;
  case WM_SIZE:
    Layout(LOWORD(LParam), HIWORD(LParam));
    return 0;
  default:
    break;
  }
  return Default(Message, WParam, LParam);
}
