// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <optional>

#include "accounting/TAppPort.h"
#include "platform/TBeep.h"
#include "platform/TClock.h"
#include "accounting/TCounterState.h"
#include "accounting/TCounterStore.h"
#include "accounting/TDialler.h"
#include "platform/TDialogs.h"
#include "accounting/TDisplay.h"
#include "netmon/TNetMonitor.h"

class TSessionJournal;
class TPlanAlerts;

// The connection accounting: the one-second tick, the counter reload and the
// user's commands, over the accounting state and the display records.
class TAccounting {
public:
  // Bind the accounting to its state, display records and ports.
  TAccounting(TCounterState& State, TDisplay& Display, TNetMonitor& Monitor, TClock& Clock, TDialogs& Dialogs,
              TBeep& Beep, TDialler& Dialler, TAppPort& App);

  // Keep the session journal and the plan alerts; either may be null (none).
  // The journal is opened, and a session a killed run left open folded in, at the first reload.
  void SetJournal(TSessionJournal* Journal) { FJournal = Journal; }
  void SetPlanAlerts(TPlanAlerts* Alerts) { FAlerts = Alerts; }
  // Answer the seconds the plan has used: the counter's total and the open session, dead time included.
  int64_t UsedSeconds() const;

  // Prepare the state for the first tick: IconFrame 0, no session, link "Déconnecté".
  void PrepareState();
  // Run one accounting tick.
  void Timer1Timer();
  // Reload the counter and show the monthly reminder when due.
  void FormClick();
  // Fold the running session into the counter file when one is open (used at termination).
  void FoldInSession();

  // "Réinitialiser le compteur".
  void Rinitialiserlecompteur1Click();
  // "Fixer le forfait".
  void Fixerleforfait1Click();
  // "Jour de R.A.Z." / "Changer".
  void Changer1Click();
  // "Jour de R.A.Z." / "Voir".
  void Voir1Click();
  // "Décrocher".
  void Dcrocher1Click();
  // "Raccrocher".
  void Raccrocher1Click();
  // "Quitter": refused while the link is up; a session still open after a
  // failed fold-in is folded in first, and when that fails again a box says
  // so and the program stays.
  void Quitter1Click();

  // The tick's steps, in their order.
  // Beep and blink the overrun marker once the plan's hours are used up.
  void CheckPlan();
  // Answer whether a limited plan is used up: the banner warns and blinks, the tray icon asks for attention.
  bool PlanUsedUp() const { return FState.PlanHours != 0 && FState.TotalH >= FState.PlanHours; }
  // Sum the grid's per-second columns as the previous tick left them and show the figure.
  double ShowThroughput();
  // Answer whether the link counts as up: connected, with a WAN adapter in the grid.
  bool TestLink();
  // Link up: update the statistics, open the session with its dead time, count one second,
  // or the whole seconds passed since the previous tick when that one counted too.
  void CountConnectedSecond();
  // Link down: rebuild the grid and fold a finished session into the counter file.
  void EndConnection();
  // Write the cumulative and session times into the banner's texts.
  void ShowTimes();
  // Colour the gauges and fill the enlarged one to Figure (0 while the link is down).
  void ShowGauges(double Figure);

private:
  // Open the journal and fold in the session a killed run left open; answer
  // whether the counter file was rewritten.
  bool RecoverJournal();
  // Fold in Session, left open by a killed run, unless the counter already holds it.
  bool FoldInLeftSession(const struct TJournalSession& Session);
  // Raise the journal's error, once, after the step that met it has run to its end.
  void RaiseJournalError();
  // Fire the plan alerts that the time used has reached.
  void CheckAlerts();
  // Bring the pace in the display records up to date.
  void UpdatePace();
  // Answer the plan's link and add the last second's bytes on it to the session's.
  std::string CountLinkBytes();
  // Add the session's seconds to the counter file and show the new total.
  void FoldIn();
  // Add one second to the cumulative time shown on the banner.
  void AdvanceShownTotal();

  TCounterState& FState;
  TDisplay& FDisplay;
  TNetMonitor& FMonitor;
  TClock& FClock;
  TDialogs& FDialogs;
  TBeep& FBeep;
  TDialler& FDialler;
  TAppPort& FApp;
  // Steady-clock time of the last counted tick as the current tick started, else empty.
  std::optional<int64_t> FPreviousCountedAt;
  // Steady-clock time of the last tick that counted connected time, until a tick finds the link down.
  std::optional<int64_t> FLastCountedAt;
  // Milliseconds counted ticks are behind the steady clock (negative: ahead).
  int64_t FCarriedMs = 0;
  TSessionJournal* FJournal = nullptr;
  TPlanAlerts* FAlerts = nullptr;
  bool FJournalOpened = false;
  std::string FAlertSharesError;
  uint64_t FSessionRx = 0;
  uint64_t FSessionTx = 0;
};

// Longest span of steady-clock time that one tick counts: five minutes.  A
// tick that late says nothing of the link in between, and the cap keeps a
// fault of the clock from adding hours.
inline constexpr int64_t MaxCountedSpanMs = 5 * 60 * 1000;
// How far early ticks may count ahead of the steady clock: one second, so a
// run of early ticks costs a later stall at most that much.
inline constexpr int64_t MaxCountedAheadMs = 1000;

// Answer the whole seconds a connected tick counts SpanMs after the previous
// counted tick, at least one and at most MaxCountedSpanMs; CarriedMs brings in
// and takes on the fraction left over.
int32_t CountedSeconds(int64_t SpanMs, int64_t& CarriedMs);
