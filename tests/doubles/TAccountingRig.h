// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "accounting/TAccounting.h"
#include "tests/doubles/TFakeIpHelper.h"
#include "tests/doubles/TFakePorts.h"

// A whole accounting over the given table and connected-state services, with
// fake clock, dialogs, beep, dialler and application port.
struct TAccountingOver {
  // Build over IpHelper and Connected, which must outlive the rig.
  TAccountingOver(TIpHelperService& IpHelper, TConnectedStateQuery& Connected) : Monitor(IpHelper, Connected) {}
  TCounterState State;
  TDisplay Display;
  TNetMonitor Monitor;
  TFakeClock Clock;
  TFakeDialogs Dialogs;
  TFakeBeep Beep;
  TFakeDialler Dialler;
  TFakeAppPort App;
  TAccounting Accounting{State, Display, Monitor, Clock, Dialogs, Beep, Dialler, App};
};

// The fake table and connected-state services of TAccountingRig, made before the accounting.
struct TFakeNetServices {
  TFakeIpHelper IpHelper;
  TFakeConnectedState Connected;
};

// A whole accounting over fake services: the tests, the benchmarks and the
// proof drivers build on it and fill the fake tables they need.
struct TAccountingRig : TFakeNetServices, TAccountingOver {
  TAccountingRig() : TAccountingOver(IpHelper, Connected) {}
};
