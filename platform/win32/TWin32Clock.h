// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "platform/TClock.h"

// Locale of the French regional setting, whose short date is day first.
inline constexpr unsigned long FrenchLocale = 0x040C;

// Write Value in the short date and long time formats of Locale, one blank
// between them, through the system's own date and time formatting.
std::string FormatLocalDateTime(unsigned long Locale, const TDateTime& Value);
// Answer whether Locale's short date is day first with a two-digit month
// right after the first "/", as the counter's month reading needs.
bool IsDayFirstLocale(unsigned long Locale);
// Answer the user's locale when its short date is day first, else the French one.
unsigned long PickDateLocale();
