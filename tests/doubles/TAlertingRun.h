// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <fstream>
#include <string>

#include "accounting/TCounterStore.h"
#include "accounting/TPlanAlerts.h"
#include "tests/doubles/TAccountingRig.h"
#include "tests/doubles/TScratchDirectory.h"

// One run of the accounting, as the desktop program wires it, with plan alerts over Notifier: in a scratch
// directory whose counter holds TotalSeconds of a plan of PlanHours begun on 5 December 2026, read at start.
struct TAlertingRun : TAccountingRig {
  TAlertingRun(TNotifier& Notifier, int64_t TotalSeconds, int32_t PlanHours) : Alerts(Notifier)
  {
    std::ofstream(CounterFileName, std::ios::binary)
        << "05/12/2026 10:00:00\r\n" << TotalSeconds << "\r\n" << PlanHours << "\r\n";
    std::ofstream(ResetDayFileName, std::ios::binary) << "5\r\n";
    Clock.Time = {2026, 12, 13, 10, 0, 0};
    Clock.Elapsed = 1000000;
    IpHelper.IfRows = {MakeIfRow(1, "lo"), MakeIfRow(2, "WAN Miniport (PPP)")};
    Monitor.CaptureMIBData(true);
    Accounting.PrepareState();
    Accounting.SetPlanAlerts(&Alerts);
    Accounting.FormClick();
  }
  // Run Count ticks (fewer than an hour's) with the link up, the clocks one second on before each.
  void TickConnected(int Count)
  {
    Connected.Connected = true;
    for (int I = 0; I < Count; ++I) {
      Clock.Elapsed += 1000;
      const int Seconds = Clock.Time.Minute * 60 + Clock.Time.Second + 1;
      Clock.Time.Minute = Seconds / 60 % 60;
      Clock.Time.Second = Seconds % 60;
      Accounting.Timer1Timer();
    }
  }

  TScratchDirectory Dir{"alerts", true};
  TPlanAlerts Alerts;
};
