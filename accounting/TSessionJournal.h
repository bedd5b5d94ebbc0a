// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/TClock.h"
#include "platform/TError.h"
#include "platform/TJournalFile.h"

// Name of the session journal, beside the counter file.
inline constexpr const char* JournalFileName = "historique_internet.log";
// Longest journal read; a longer one is refused as damaged.
inline constexpr uint64_t MaxJournalBytes = 64ull << 20;
// Span between two appended progress lines, and between two syncs of a session: one minute.
inline constexpr int64_t JournalCheckpointMs = 60 * 1000;
// The dead time a session opens with.
inline constexpr int32_t SessionDeadTime = 10;

// A journal that cannot be used: not a regular file, a line that does not
// parse, a write that fails.  what() is the French text of the error box.
class TJournalError : public TError {
public:
  explicit TJournalError(const std::string& Text) : TError(Text) {}
};

// One session as the journal tells it.
struct TJournalSession {
  int64_t Id = 0;
  TDateTime Start;            // local time of its first tick
  std::string Link;           // the plan's link it ran on
  int32_t Base = -1;          // the counter's line 2 when it started; -1 unknown
  int32_t Seconds = 0;        // seconds billed, dead time included (the fold's, else the last progress)
  uint64_t RxBytes = 0;       // bytes in on the plan's link
  uint64_t TxBytes = 0;       // bytes out
  bool Intent = false;        // an "I" line: the fold-in was about to replace the counter file
  int32_t Before = 0;         // with Intent: line 2 before the fold-in
  int32_t After = 0;          // with Intent: line 2 after it
  bool Folded = false;        // an "F" line: the counter file holds the session
  int Term = 0;               // the term it belongs to: the number of "R" lines before it
};

// A month or a term summed when its term was closed.
struct TJournalSum {
  std::string Key;            // "2026-12" for a month, the start "2026-12-05T10:00:00" for a term
  int64_t Seconds = 0;
  int64_t Sessions = 0;
  uint64_t RxBytes = 0;
  uint64_t TxBytes = 0;
};

// What a journal holds once read.
struct TJournalContent {
  std::vector<TJournalSession> Sessions; // in their order, the open one last
  std::vector<TJournalSum> Months;       // compact month records ("M")
  std::vector<TJournalSum> Terms;        // compact term records ("T")
  std::vector<std::string> TermStarts;   // the "R" lines' starts, in order
  std::set<int> FiredShares;             // alert shares fired in the current term
  uint64_t WholeBytes = 0;               // length of the whole lines kept
  bool TornTail = false;                 // the last line was torn and skipped
};

// Parse the journal's bytes.  A torn last line (no end, a wrong check, a
// record cut short) is skipped; any other line that does not parse raises TJournalError.
TJournalContent ParseJournal(const std::string& Bytes);
// Read the journal at Path through File without writing it: a missing file
// reads as empty.  Raises TJournalError.
TJournalContent ReadJournal(TJournalFile& File, const std::string& Path = JournalFileName);

// Write a date and time as the journal does: 2026-12-13T21:07:45.
std::string IsoDateTime(const TDateTime& Value);
// Parse the journal's date and time; answer false when Text is not one.
bool ParseIsoDateTime(const std::string& Text, TDateTime& Value);
// Answer one journal line: Content, " *", its check in 8 hex digits, LF.
std::string JournalLine(const std::string& Content);
// Answer the fixed-width progress record of session Id.
std::string ProgressLine(int64_t Id, int32_t Seconds, uint64_t RxBytes, uint64_t TxBytes);

// The fold-in's steps at which a test may stop the process.
enum class TFoldStep {
  BeforeIntent,        // the session is recorded, nothing of its fold-in yet
  IntentWritten,       // the "I" line is in the page cache
  IntentSynced,        // the "I" line is durable; the counter file is not yet replaced
  CounterReplaced,     // the counter file holds the session; the journal does not say so
  FoldedWritten,       // the "F" line is in the page cache
  FoldedSynced,        // the "F" line is durable
};

// The writer of the journal, for the one program that holds the directory's
// lock.  A failing step puts the journal out of use for the rest of the run
// and keeps its error for TakeError; the counter file goes on without it.
class TSessionJournal {
public:
  TSessionJournal(TJournalFile& File, TClock& Clock, std::string Path = JournalFileName);

  // Open the journal, create it when missing (with a term starting at
  // TermStart), cut a torn last line, and answer the session that a killed
  // run left open, if any.  Puts the journal out of use on error.
  std::optional<TJournalSession> Open(const TDateTime& TermStart);
  // Answer whether the journal is in use.
  bool Active() const { return FActive; }
  // Answer the error that put the journal out of use, once.
  std::optional<std::string> TakeError();

  // A session starts on Link, the counter's line 2 being Base; the line is made durable.
  void StartSession(const std::string& Link, int32_t Base);
  // Bring the open session's progress up to date: one write, no sync, but an
  // appended line and a sync once a minute.
  void Progress(int32_t Seconds, uint64_t RxBytes, uint64_t TxBytes);
  // Record that the fold-in is about to add Seconds, taking line 2 from Before to After; durable.
  void BeginFold(int32_t Seconds, int32_t Before, int32_t After);
  // Record that the counter file now holds the session; durable.  The session is closed.
  void EndFold();
  // Take up the session a killed run left open (from Open), for BeginFold and EndFold.
  void ResumeSession(const TJournalSession& Session);
  // Put the journal out of use for this run without an error of its own.
  void Suspend()
  {
    FActive = false;
    FSessionId = 0;
    FFile.Close();
  }
  // Answer whether a session is open.
  bool SessionOpen() const { return FSessionId != 0; }
  // Record that an alert share fired in this term.
  void RecordAlert(int Share);
  // Answer the shares fired in this term.
  const std::set<int>& FiredShares() const { return FFired; }
  // Close the term: sum the closed sessions into month and term records, drop
  // their lines and the fired alerts, and start a term at Start whose counter
  // holds 0, all in one atomic replace.  An open session is kept, in the new term.
  void CloseTerm(const TDateTime& Start);

  // Called at each step of the fold-in; tests stop the process there.
  std::function<void(TFoldStep)> OnFoldStep;

private:
  // Run Step; on failure put the journal out of use and keep the error.
  template <typename TStep> void Guard(TStep Step);
  void Fail(const std::string& Text);
  void AppendLine(const std::string& Content);
  void Step(TFoldStep At)
  {
    if (OnFoldStep)
      OnFoldStep(At);
  }

  TJournalFile& FFile;
  TClock& FClock;
  std::string FPath;
  bool FActive = false;
  std::optional<std::string> FError;
  int64_t FNextId = 1;
  int64_t FSessionId = 0;
  std::optional<uint64_t> FProgressOffset;
  int64_t FProgressAppendedAt = 0;
  TJournalSession FOpen;
  std::set<int> FFired;
};
