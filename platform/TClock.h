// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

// A local calendar date and time of day.
struct TDateTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// Port to the wall clock and to a steady clock for measuring spans.
class TClock {
public:
  virtual ~TClock() = default;
  // Answer the current local date and time.
  virtual TDateTime Now() = 0;
  // Answer the date and time of now as the counter file's first line holds it.
  virtual std::string NowText();
  // Answer milliseconds from a fixed origin on a clock that never jumps and stops while the machine sleeps.
  virtual int64_t ElapsedMilliseconds() = 0;
};

// The system's clock in the local time zone.
class TSystemClock : public TClock {
public:
  // Answer the current local date and time.
  TDateTime Now() override;
  // Answer the date and time of now in the system's own date and time formats.
  std::string NowText() override;
  // Answer the monotonic clock in milliseconds.
  int64_t ElapsedMilliseconds() override;
};

// Write a date and time as dd/mm/yyyy hh:mm:ss.
std::string DateTimeToText(const TDateTime& Value);
