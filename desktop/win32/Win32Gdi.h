// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers of the Win32 renderer: resources into GDI objects, texts.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TRegion.h"

// Answer UTF-8 Text as UTF-16.
std::wstring Wide(const std::string& Text);
// Answer the embedded PNG Name as an icon of Size x Size pixels, or null.
HICON LoadPngIcon(std::string_view Name, int Size);
// Answer the embedded BMP Name as a device-dependent bitmap, or null.
HBITMAP LoadBmp(std::string_view Name);
// Answer a region made of Rects (CreateRectRgn and CombineRgn); the caller owns it.
HRGN MakeRegion(const std::vector<TRect>& Rects);
// Answer the form font: Face at PixelHeight pixels (character height).
HFONT MakeFont(const wchar_t* Face, int PixelHeight, int Weight = FW_NORMAL);
// Answer the integer scale of the screen: 1 at 96 dpi, 2 at 192 dpi and above.
int ScreenScale();
// Answer the primary monitor's width and height in pixels.
int PrimaryWidth();
int PrimaryHeight();
// Answer the outer size of a window of Style and ExStyle whose client area is Width x Height.
SIZE OuterSize(DWORD Style, DWORD ExStyle, int Width, int Height);
// Answer the top-left corner that centres a window of Width x Height on the primary monitor.
POINT CentredOnScreen(int Width, int Height);
// Paint the WM_PAINT of Window: Paint draws Width x Height pixels off screen, which are then copied at once,
// so that frequent or large repaints do not flicker.
void PaintOffScreen(HWND Window, int Width, int Height, const std::function<void(HDC)>& Paint);
// Write Cells into row Row of the report list view List, adding the row when the list is shorter.
void SetListRow(HWND List, int Row, const std::vector<std::string>& Cells);
// Show Window, not modal, in front; a shown window is only brought forward.
void ShowInFront(HWND Window);
