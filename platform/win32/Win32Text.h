// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Convert UTF-8 text to UTF-16 for the wide Win32 calls.
std::wstring Utf8ToWide(const std::string& Text);
// Convert UTF-16 text from the wide Win32 calls to UTF-8.
std::string WideToUtf8(const std::wstring& Wide);
// Convert UTF-8 text to the ANSI code page for the narrow Win32 calls.
std::string Utf8ToAnsi(const std::string& Text);
// Convert text in code page CodePage to UTF-8.
std::string CodePageToUtf8(const std::string& Text, unsigned CodePage);
// Answer the ANSI code page of the system (GetACP).
unsigned AnsiCodePage();
// Convert text in the ANSI code page to UTF-8.
std::string AnsiToUtf8(const std::string& Text);
// Answer the errno value that TInOutError shows for a Win32 error code: the
// known file errors map to their errno, the others keep their own number
// unless it reads as one of those.
int ErrnoOfWin32Error(unsigned long Code);
// Raise the TInOutError of a Win32 error code.
[[noreturn]] void RaiseWin32Error(unsigned long Code);
