// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TClock.h"

#include <cstdio>

std::string DateTimeToText(const TDateTime& Value)
{
  char Text[64];
  // Fields are zero-padded to two digits, and the year to four. snprintf cuts the text to the
  // 64-byte buffer, however large the values are.
  std::snprintf(Text, sizeof Text, "%02d/%02d/%04d %02d:%02d:%02d", Value.Day, Value.Month, Value.Year, Value.Hour,
                Value.Minute, Value.Second);
  return Text;
}

// The default builds its text from Now() through DateTimeToText. TSystemClock replaces it with the
// system's own formats.
std::string TClock::NowText() { return DateTimeToText(Now()); }
