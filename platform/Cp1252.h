// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

// Convert Windows-1252 bytes to UTF-8; the five undefined bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same value.
std::string Cp1252ToUtf8(const std::string& Bytes);
// Convert UTF-8 text to Windows-1252, those five control characters back to
// their bytes; characters it cannot hold become '?'.
std::string Utf8ToCp1252(const std::string& Text);
