// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "accounting/TSessionJournal.h"

// The plan's story from the journal: connected seconds billed (dead time
// included, so the sums equal the counter file's increments), sessions and
// bytes on the plan's link, by day, by month and by term.
struct THistory {
  std::vector<TJournalSum> Days;   // Key "2026-12-13", days with no session left out
  std::vector<TJournalSum> Months; // Key "2026-12"
  std::vector<TJournalSum> Terms;  // Key: the term's start, "2026-12-05T10:00:00"
};

// Add Part's figures to Sum (the key stays).
void AddSum(TJournalSum& Sum, const TJournalSum& Part);
// Split Session's seconds over the days they fall in, from its start on, the
// dead time first; bytes go with the seconds, the session counts on its first day.
std::vector<TJournalSum> SplitSessionDays(const TJournalSession& Session);
// Build the tables from a journal's content: its sessions (the open one with
// its seconds so far) and its compact month and term records.
THistory BuildHistory(const TJournalContent& Content);
// Write the tables as French text for people.
std::string FormatHistoryText(const THistory& History);
// Write the tables as one JSON object: {"days": [...], "months": [...], "terms": [...]}.
std::string FormatHistoryJson(const THistory& History);
// Write bytes as people read them: "1,5 Mo".
std::string BytesText(uint64_t Bytes);
// Write Seconds as "12 h 05".
std::string HoursMinutesText(int64_t Seconds);
