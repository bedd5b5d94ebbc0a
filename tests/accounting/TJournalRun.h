// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "accounting/TCalendar.h"
#include "accounting/TCounterStore.h"
#include "accounting/TPlanAlerts.h"
#include "accounting/TSessionJournal.h"
#include "platform/TJournalFile.h"
#include "tests/doubles/TAccountingRig.h"

// Notifier that records every alert.
class TFakeNotifier : public TNotifier {
public:
  void Notify(const TPlanAlert& Alert) override { Alerts.push_back(Alert); }
  std::vector<TPlanAlert> Alerts;
};

// One run of the program over the current directory: an accounting over fake
// services with the real journal file and plan alerts, as main wires them.
// A second run over the same directory is the next start.
struct TJournalRun : TAccountingRig {
  explicit TJournalRun(int Year = 2026, int Month = 12, int Day = 13, int Hour = 10)
  {
    Clock.Time = {Year, Month, Day, Hour, 0, 0};
    Clock.Elapsed = 1000000;
    IpHelper.IfRows = {MakeIfRow(1, "lo"), MakeIfRow(2, "WAN Miniport (PPP)")};
    Monitor.CaptureMIBData(true);
    Accounting.PrepareState();
    Accounting.SetJournal(&Journal);
    Accounting.SetPlanAlerts(&Alerts);
  }
  // Run Count ticks with the link up or down, the clock one second on before each.
  void Tick(bool Up, int Count = 1)
  {
    Connected.Connected = Up;
    for (int i = 0; i < Count; ++i) {
      Clock.Elapsed += 1000;
      AdvanceWallClock(1);
      Accounting.Timer1Timer();
    }
  }
  // Move the wall clock Seconds on.
  void AdvanceWallClock(int Seconds)
  {
    TDateTime& T = Clock.Time;
    int64_t S = T.Hour * 3600 + T.Minute * 60 + T.Second + Seconds;
    int64_t Days = DaysFromCivil(T.Year, T.Month, T.Day) + S / 86400;
    S %= 86400;
    const TCivilDate Date = CivilFromDays(Days);
    T = {Date.Year, Date.Month, Date.Day, int(S / 3600), int(S / 60 % 60), int(S % 60)};
  }

  std::unique_ptr<TJournalFile> File = MakeJournalFile();
  TSessionJournal Journal{*File, Clock};
  TFakeNotifier Notifier;
  TPlanAlerts Alerts{Notifier};
};

// Answer the bytes of the file Name, or "<missing>".
inline std::string FileBytes(const std::string& Name)
{
  std::ifstream In(Name, std::ios::binary);
  if (!In)
    return "<missing>";
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Answer line 2 of the counter file.
inline int CounterSeconds() { return std::stoi(ReadCounterFile().TotalSeconds); }

// Answer the journal of the current directory, read.
inline TJournalContent JournalNow()
{
  auto File = MakeJournalFile();
  return ReadJournal(*File);
}
