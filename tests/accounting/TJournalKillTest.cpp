// SPDX-License-Identifier: GPL-3.0-or-later
// Kill points of the fold-in: a child process runs a session and is ended by
// _exit at one step of its fold-in (or of the fold-in a start makes of a
// killed run's session); the next start, and the one after, must count the
// session exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "accounting/THistory.h"
#include "tests/accounting/TJournalRun.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

const std::string Start = "05/12/2026 09:00:00";
constexpr int Connected = 20;
constexpr int Counted = Connected + SessionDeadTime;

struct TPoint {
  const char* Name;
  TFoldStep Step;
};
const TPoint Points[] = {
    {"before the fold-in's first line", TFoldStep::BeforeIntent},
    {"intent written, not synced", TFoldStep::IntentWritten},
    {"intent synced, counter not replaced", TFoldStep::IntentSynced},
    {"counter replaced, journal not told", TFoldStep::CounterReplaced},
    {"folded line written, not synced", TFoldStep::FoldedWritten},
    {"folded line synced", TFoldStep::FoldedSynced},
};

void PutCounter(int Seconds)
{
  std::ofstream(CounterFileName, std::ios::binary | std::ios::trunc)
      << Start << "\r\n" << Seconds << "\r\n50\r\n";
}

// Run Body in a child process; answer its exit status (-1 when it did not exit).
template <typename TBody> int InChild(TBody Body)
{
  std::fflush(nullptr);
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      Body();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(2); // the kill point was not reached
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Stop the process at Step.
std::function<void(TFoldStep)> KillAt(TFoldStep Step)
{
  return [Step](TFoldStep At) {
    if (At == Step)
      ::_exit(0);
  };
}

// Check that two starts in a row count the session once, and that the
// history's sum equals the counter's increment.
void ExpectCountedOnce(const char* Name)
{
  for (int Start = 0; Start < 2; ++Start) {
    TJournalRun Next;
    Next.Accounting.FormClick();
    EXPECT_EQ(CounterSeconds(), 100 + Counted) << Name << ", start " << Start + 1;
  }
  const TJournalContent Content = JournalNow();
  ASSERT_EQ(Content.Sessions.size(), 1u) << Name;
  EXPECT_TRUE(Content.Sessions[0].Folded) << Name;
  const THistory History = BuildHistory(Content);
  ASSERT_EQ(History.Days.size(), 1u) << Name;
  EXPECT_EQ(History.Days[0].Seconds, Counted) << Name;
}

TEST(JournalKillPoints, AKillAnywhereInTheFoldInCountsTheSessionOnce)
{
  for (const TPoint& Point : Points) {
    TScratchDirectory Scratch("kill", true);
    PutCounter(100);
    const int Status = InChild([&] {
      TJournalRun Run;
      Run.Accounting.FormClick();
      Run.Tick(true, Connected);
      Run.Journal.OnFoldStep = KillAt(Point.Step);
      Run.Tick(false);
    });
    ASSERT_EQ(Status, 0) << Point.Name << ": the child did not stop there";
    ExpectCountedOnce(Point.Name);
  }
}

TEST(JournalKillPoints, AKillAnywhereInTheFoldInAtStartCountsTheSessionOnce)
{
  for (const TPoint& Point : Points) {
    TScratchDirectory Scratch("killstart", true);
    PutCounter(100);
    // A run killed while connected, then a start killed while it folds that session in.
    ASSERT_EQ(InChild([&] {
                TJournalRun Run;
                Run.Accounting.FormClick();
                Run.Tick(true, Connected);
                ::_exit(0);
              }),
              0);
    const int Status = InChild([&] {
      TJournalRun Run;
      Run.Journal.OnFoldStep = KillAt(Point.Step);
      Run.Accounting.FormClick();
    });
    ASSERT_EQ(Status, 0) << Point.Name << ": the child did not stop there";
    ExpectCountedOnce(Point.Name);
  }
}

// Start on a counter of 100, connect for the test's seconds and end the
// process between two ticks, as a kill would.
void KillWhileConnected()
{
  PutCounter(100);
  ASSERT_EQ(InChild([&] {
              TJournalRun Run;
              Run.Accounting.FormClick();
              Run.Tick(true, Connected);
              ::_exit(0);
            }),
            0);
}

TEST(JournalKillPoints, AKillDuringTheProgressWriteLosesAtMostTheLastSecond)
{
  TScratchDirectory Scratch("killtick", true);
  ASSERT_NO_FATAL_FAILURE(KillWhileConnected());
  ExpectCountedOnce("killed between two ticks");
}

TEST(JournalKillPoints, AResetKilledBeforeTheJournalClosedItsTermKeepsTheOpenSession)
{
  TScratchDirectory Scratch("killreset", true);
  ASSERT_NO_FATAL_FAILURE(KillWhileConnected());
  // The reset wrote its new counter file; the kill came before the journal heard of it.
  PutCounter(0);
  TJournalRun Next;
  Next.Accounting.FormClick();
  EXPECT_EQ(CounterSeconds(), Counted);
}

TEST(JournalKillPoints, AResetKilledWithNoSessionOpenIsClosedAtTheNextStartAndItsAlertsFireAgain)
{
  TScratchDirectory Scratch("killresetidle", true);
  const auto PutCounterFrom = [](const char* From, int Seconds) {
    std::ofstream(CounterFileName, std::ios::binary | std::ios::trunc)
        << From << "\r\n" << Seconds << "\r\n50\r\n";
  };
  // 41 h of the 50 h plan used: the start fires the 80 % alert, and the journal records it.
  PutCounterFrom(Start.c_str(), 41 * 3600);
  {
    TJournalRun First;
    First.Accounting.FormClick();
    ASSERT_EQ(First.Notifier.Alerts.size(), 1u);
  }
  ASSERT_EQ(JournalNow().FiredShares, std::set<int>{80});
  // The reset wrote its new counter file; the kill came before the journal closed the term.
  PutCounterFrom("13/12/2026 09:30:00", 0);
  {
    TJournalRun Next;
    Next.Accounting.FormClick();
  }
  const TJournalContent Closed = JournalNow();
  ASSERT_FALSE(Closed.TermStarts.empty());
  EXPECT_EQ(Closed.TermStarts.back(), "2026-12-13T09:30:00");
  EXPECT_TRUE(Closed.FiredShares.empty()) << "the new term's alerts are armed";
  // Another start in the same term changes nothing.
  {
    TJournalRun Again;
    Again.Accounting.FormClick();
  }
  EXPECT_EQ(JournalNow().TermStarts, Closed.TermStarts);
  // 41 h used in the new term: the alert fires again.
  PutCounterFrom("13/12/2026 09:30:00", 41 * 3600);
  TJournalRun Later;
  Later.Accounting.FormClick();
  EXPECT_EQ(Later.Notifier.Alerts.size(), 1u);
}

} // namespace
