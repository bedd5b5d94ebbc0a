// SPDX-License-Identifier: GPL-3.0-or-later
// Window-system colours and UTF-8 texts as Qt values.
#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <string>

// Answer a 0x00BBGGRR window-system colour as a QColor.
inline QColor ColorFromValue(int32_t Value)
{
  const auto Bits = static_cast<uint32_t>(Value);
  return QColor(static_cast<int>(Bits & 0xFF), static_cast<int>((Bits >> 8) & 0xFF),
                static_cast<int>((Bits >> 16) & 0xFF));
}

// Answer a UTF-8 text as a QString.
inline QString ToQString(const std::string& Text)
{
  return QString::fromUtf8(Text.c_str(), static_cast<qsizetype>(Text.size()));
}
