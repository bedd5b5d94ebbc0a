// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TSessionJournal;

// Name of the file of alert shares, beside the counter file: one line such as "80,95".
inline constexpr const char* AlertSharesFileName = "alertes_forfait.txt";
// The shares used when that file is missing.
inline constexpr const char* DefaultAlertShares = "80,95";

// One plan alert, as the desktop's notification shows it.
struct TPlanAlert {
  int Share = 0;         // the share of the plan crossed, in percent
  bool Critical = false; // urgency: normal below 95 %, critical from 95 %
  std::string Summary;   // "Forfait Internet"
  std::string Body;      // "80 % du forfait utilisé : 40 h 00 sur 50 h"
};

// Port to the desktop's notifications.
class TNotifier {
public:
  virtual ~TNotifier() = default;
  // Show Alert; a later alert replaces the earlier one.
  virtual void Notify(const TPlanAlert& Alert) = 0;
};

// Parse shares such as "80,95" (blanks allowed, empty text for none): whole
// percents from 1 to 100, answered sorted without repeats.  Raises TError with a French text.
std::vector<int> ParseAlertShares(const std::string& Text);
// Write shares as "80,95".
std::string AlertSharesText(const std::vector<int>& Shares);
// Build the alert of Share for UsedSeconds of a plan of PlanHours.
TPlanAlert MakePlanAlert(int Share, int64_t UsedSeconds, int32_t PlanHours);

// The plan alerts: each share fires once a term, when crossed in a session,
// at start when the counter already holds more, or by a lowered plan.  The
// fired shares go to the journal, so a restart does not fire them again; the
// monthly reset re-arms them.
class TPlanAlerts {
public:
  explicit TPlanAlerts(TNotifier& Notifier) : FNotifier(Notifier) {}
  // Read the shares from their file in the current directory (the defaults
  // when it is missing).  Raises TError; the shares then stay as they were.
  void LoadShares();
  // Check the shares, write them to their file and use them.  Raises TError.
  void SetSharesText(const std::string& Text);
  // Answer the shares in use.
  const std::vector<int>& Shares() const { return FShares; }
  // Take the fired shares from the journal (which may be null or out of use).
  void Attach(TSessionJournal* Journal);
  // Fire every share that UsedSeconds of a plan of PlanHours has reached and
  // that has not fired this term; a plan of 0 hours (unlimited) fires nothing.
  void Check(int64_t UsedSeconds, int32_t PlanHours);
  // A new term: every share may fire again.
  void Rearm() { FFired.clear(); }
  // Answer the shares fired this term.
  const std::set<int>& Fired() const { return FFired; }

private:
  TNotifier& FNotifier;
  TSessionJournal* FJournal = nullptr;
  std::vector<int> FShares{80, 95};
  std::set<int> FFired;
};
