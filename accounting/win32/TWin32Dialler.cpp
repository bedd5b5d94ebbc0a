// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
#include <wininet.h>

#include "accounting/win32/TWin32Dialler.h"

TWin32Dialler::TWin32Dialler(void* Parent) : FParent(Parent) {}

// Parent is kept as void*, so the header needs no windows.h; it becomes an HWND only here.
void TWin32Dialler::InternetAutodial() { ::InternetAutodial(0, static_cast<HWND>(FParent)); }

void TWin32Dialler::InternetAutodialHangup() { ::InternetAutodialHangup(0); }
