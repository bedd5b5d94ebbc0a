// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/Win32Gdi.h"

#include <commctrl.h>

#include <algorithm>
// The embedded files' lookup, not the Win32 macro.
#undef FindResource

#include "platform/win32/Win32Text.h"
#include "resources/TResources.h"

std::wstring Wide(const std::string& Text) { return Utf8ToWide(Text); }

// Answers null when no embedded file has Name; TRUE asks CreateIconFromResourceEx for an icon
// rather than a cursor.
HICON LoadPngIcon(std::string_view Name, int Size)
{
  const TResource* Found = FindResource(Name);
  if (Found == nullptr)
    return nullptr;
  // An icon resource may be a whole PNG file (Windows Vista on, and wine).
  return CreateIconFromResourceEx(const_cast<PBYTE>(Found->Data), static_cast<DWORD>(Found->Size), TRUE, 0x00030000,
                                  Size, Size, LR_DEFAULTCOLOR);
}

HBITMAP LoadBmp(std::string_view Name)
{
  const TResource* Found = FindResource(Name);
  // Resources too short to hold both headers are refused before any cast reads them, as is a pixel
  // offset past the end.
  if (Found == nullptr || Found->Size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
    return nullptr;
  const auto* File = reinterpret_cast<const BITMAPFILEHEADER*>(Found->Data);
  // The info header follows the file header directly, as in a .bmp file.
  const auto* Info = reinterpret_cast<const BITMAPINFO*>(Found->Data + sizeof(BITMAPFILEHEADER));
  if (File->bfOffBits >= Found->Size)
    return nullptr;
  // A screen DC gives CreateDIBitmap the display's format, hence a device-dependent bitmap; the DC
  // is released at once.
  const HDC Screen = GetDC(nullptr);
  const HBITMAP Bitmap =
      CreateDIBitmap(Screen, &Info->bmiHeader, CBM_INIT, Found->Data + File->bfOffBits, Info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, Screen);
  return Bitmap;
}

HRGN MakeRegion(const std::vector<TRect>& Rects)
{
  // Starts from an empty region and ORs each rectangle in; with no rectangles the answer stays
  // empty. Each temporary part is deleted once combined.
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& Rect : Rects) {
    HRGN Part = CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    CombineRgn(Region, Region, Part, RGN_OR);
    DeleteObject(Part);
  }
  return Region;
}

HFONT MakeFont(const wchar_t* Face, int PixelHeight, int Weight)
{
  // A negative height asks GDI to match the character height, not the cell height.
  return CreateFontW(-PixelHeight, 0, 0, 0, Weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, Face);
}

int ScreenScale()
{
  const HDC Screen = GetDC(nullptr);
  const int Dpi = GetDeviceCaps(Screen, LOGPIXELSX);
  ReleaseDC(nullptr, Screen);
  // Integer division: 144 dpi gives 1, 192 gives 2, 288 gives 3; below 192 the scale is 1.
  return Dpi >= 192 ? Dpi / 96 : 1;
}

int PrimaryWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int PrimaryHeight() { return GetSystemMetrics(SM_CYSCREEN); }

SIZE OuterSize(DWORD Style, DWORD ExStyle, int Width, int Height)
{
  RECT Rect{0, 0, Width, Height};
  // FALSE means no menu bar; the rectangle grows by the frame, its left and top going negative.
  AdjustWindowRectEx(&Rect, Style, FALSE, ExStyle);
  return {Rect.right - Rect.left, Rect.bottom - Rect.top};
}

// Example: on a 1920x1080 screen, a 400x300 window gets (760, 390).
POINT CentredOnScreen(int Width, int Height) { return {(PrimaryWidth() - Width) / 2, (PrimaryHeight() - Height) / 2}; }

void ShowInFront(HWND Window)
{
  if (!IsWindowVisible(Window))
    ShowWindow(Window, SW_SHOW);
  // NOMOVE and NOSIZE leave position and size alone: only the z-order changes.
  SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Window);
}

void PaintOffScreen(HWND Window, int Width, int Height, const std::function<void(HDC)>& Paint)
{
  PAINTSTRUCT Painting;
  const HDC Dc = BeginPaint(Window, &Painting);
  const HDC Memory = CreateCompatibleDC(Dc);
  // The bitmap comes from the window DC, not the memory DC, to get the screen's colour depth; it
  // is at least 1x1 even for an empty client area.
  const HBITMAP Canvas = CreateCompatibleBitmap(Dc, std::max(Width, 1), std::max(Height, 1));
  const HGDIOBJ Old = SelectObject(Memory, Canvas);
  Paint(Memory);
  BitBlt(Dc, 0, 0, Width, Height, Memory, 0, 0, SRCCOPY);
  // The old bitmap goes back into the memory DC before Canvas is deleted, as a bitmap still
  // selected cannot be deleted.
  SelectObject(Memory, Old);
  DeleteObject(Canvas);
  DeleteDC(Memory);
  EndPaint(Window, &Painting);
}

void SetListRow(HWND List, int Row, const std::vector<std::string>& Cells)
{
  for (int Column = 0; Column < static_cast<int>(Cells.size()); ++Column) {
    std::wstring Text = Wide(Cells[size_t(Column)]);
    // Column 0 of a row past the end inserts the item with its first text; the later columns then
    // set that row's subitems.
    if (Column == 0 && Row >= ListView_GetItemCount(List)) {
      LVITEMW Item{};
      Item.mask = LVIF_TEXT;
      Item.iItem = Row;
      Item.pszText = Text.data();
      ListView_InsertItem(List, &Item);
    } else {
      ListView_SetItemText(List, Row, Column, Text.data());
    }
  }
}
