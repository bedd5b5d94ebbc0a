// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TCounterStore.h"

#include "platform/CheckedInt.h"
#include "platform/TTextFile.h"

bool CounterFileExists() { return FileExists(CounterFileName); }

TCounterLines ReadCounterFile()
{
  // ReadTextLines is asked for three lines, and entries 0 to 2 become StartDate, TotalSeconds and
  // PlanHours in file order. WriteCounterFile writes them back in that same order.
  const std::vector<std::string> Lines = ReadTextLines(CounterFileName, 3);
  return {Lines[0], Lines[1], Lines[2]};
}

void WriteCounterFile(const TCounterLines& Lines)
{
  WriteTextLines(CounterFileName, {Lines.StartDate, Lines.TotalSeconds, Lines.PlanHours});
}

bool ResetDayFileExists() { return FileExists(ResetDayFileName); }

std::string ReadResetDayFile() { return ReadTextLines(ResetDayFileName, 1)[0]; }

void WriteResetDayFile(const std::string& Text) { WriteTextLines(ResetDayFileName, {Text}); }

TTimeSplit SplitSeconds(int32_t Seconds)
{
  TTimeSplit Split;
  // For example, 3725 s gives H = 1, then M = (3725 - 3600) / 60 = 2, then S = 3725 - 120 - 3600 =
  // 5. Each product and difference goes through CheckedMul or CheckedSub.
  Split.H = Seconds / 3600;
  Split.M = CheckedSub(Seconds, CheckedMul(Split.H, 3600)) / 60;
  Split.S = CheckedSub(CheckedSub(Seconds, CheckedMul(Split.M, 60)), CheckedMul(Split.H, 3600));
  return Split;
}

std::string NowText(TClock& Clock) { return Clock.NowText(); }

namespace {

// Answer the byte length of the UTF-8 character that starts with Lead.
size_t CharLength(unsigned char Lead)
{
  if (Lead >= 0xF0)
    return 4;
  if (Lead >= 0xE0)
    return 3;
  if (Lead >= 0xC0)
    return 2;
  return 1;
}

} // namespace

std::string ExtractStartMonthText(const std::string& StartDate)
{
  const size_t Slash = StartDate.find('/');
  size_t First = Slash == std::string::npos ? 0 : Slash + 1;
  size_t End = First;
  // The loop steps by whole UTF-8 characters, so two accented characters take up to four bytes and
  // none is split. For "12/03/2026", First is 3 and End is 5, which gives "03". The clamp below
  // trims End when a lead byte claims more bytes than are left in the string.
  for (int Taken = 0; Taken < 2 && End < StartDate.size(); ++Taken)
    End += CharLength(static_cast<unsigned char>(StartDate[End]));
  if (End > StartDate.size())
    End = StartDate.size();
  return StartDate.substr(First, End - First);
}
