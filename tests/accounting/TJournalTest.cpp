// SPDX-License-Identifier: GPL-3.0-or-later
// The session journal over the real journal file and a fake clock that
// advances: its lines, the recovery of a killed run, torn and bad journals,
// the compaction at the reset, the history, the pace and the plan alerts.
#include <gtest/gtest.h>

#include "accounting/THistory.h"
#include "accounting/TPace.h"
#include "tests/accounting/TJournalRun.h"
#include "tests/doubles/TFakeJournalFile.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// Each test runs TJournalRun over a fresh scratch directory, so no counter, journal or alert-share
// file is left from another test. PutCounter writes the counter file, with the term start Start,
// the seconds used and the plan in hours, plus a reset day of 5, before FormClick reads them.
// Ticks move the fake clock one second at a time. Results are read back from the journal bytes
// (FileBytes, ParseJournal), the parsed journal (JournalNow) and the counter (CounterSeconds).
// Where syncs and in-place writes must be counted, or writes must fail, a TFakeJournalFile takes
// the place of the real file.
const std::string Start = "05/12/2026 09:00:00";

class TJournalTest : public ::testing::Test {
protected:
  // The directory is created here and removed in TearDown, so it exists only while one test runs.
  void SetUp() override { Scratch.emplace("journal", true); }
  void TearDown() override { Scratch.reset(); }
  static void Put(const std::string& Name, const std::string& Bytes)
  {
    std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
  }
  // Three CRLF lines: term start, seconds used, plan hours. The reset day 5 matches the day of
  // Start, 05/12.
  static void PutCounter(int Seconds, int Plan = 50)
  {
    Put(CounterFileName, Start + "\r\n" + std::to_string(Seconds) + "\r\n" + std::to_string(Plan) + "\r\n");
    Put(ResetDayFileName, "5\r\n");
  }
  // Only '\n' is counted, so a last line cut before its newline does not add one.
  static size_t LineCount(const std::string& Bytes) { return size_t(std::count(Bytes.begin(), Bytes.end(), '\n')); }
  // Answers what() of a TError thrown by Handler, or "" when nothing is thrown; any other
  // exception goes on up. Tests call it on two calls in a row to show an error is thrown by the
  // first and not repeated by the second.
  template <typename THandler> static std::string ErrorOf(THandler Handler)
  {
    try {
      Handler();
    } catch (const TError& Error) {
      return Error.what();
    }
    return "";
  }
  std::optional<TScratchDirectory> Scratch;
};

TEST_F(TJournalTest, WritesASessionWithOneProgressRecordRewrittenInPlace)
{
  PutCounter(100);
  TJournalRun Run;
  Run.Accounting.FormClick();
  Run.Tick(true, 5);
  const std::string Bytes = FileBytes(JournalFileName);
  EXPECT_EQ(LineCount(Bytes), 3u) << Bytes; // R, S, P
  const TJournalContent Content = ParseJournal(Bytes);
  ASSERT_EQ(Content.Sessions.size(), 1u);
  // The 5 ticks give 5 seconds, and the 10 s dead time makes 15.
  EXPECT_EQ(Content.Sessions[0].Seconds, 15) << "five ticks and the dead time";
  EXPECT_EQ(Content.Sessions[0].Base, 100);
  EXPECT_FALSE(Content.Sessions[0].Folded);
  // The clock moves one second before each tick, so the session begins at 10:00:01 and not at the
  // run's 10:00:00.
  EXPECT_EQ(IsoDateTime(Content.Sessions[0].Start), "2026-12-13T10:00:01");
  // A minute later a new progress line is appended, the earlier one staying as a checkpoint.
  Run.Tick(true, 60);
  EXPECT_EQ(LineCount(FileBytes(JournalFileName)), 4u);
  // The link going down folds the session in: 100 on the counter plus 75 gives 175.
  Run.Tick(false);
  const TJournalContent Folded = JournalNow();
  EXPECT_TRUE(Folded.Sessions[0].Folded);
  EXPECT_EQ(Folded.Sessions[0].Seconds, 75);
  EXPECT_EQ(CounterSeconds(), 175);
}

TEST_F(TJournalTest, SyncsAtStartEndAndOnceAMinuteOnly)
{
  PutCounter(0);
  TFakeJournalFile Fake;
  TJournalRun Run;
  TSessionJournal Journal(Fake, Run.Clock);
  Run.Accounting.SetJournal(&Journal);
  Run.Accounting.FormClick();
  // Taken after FormClick, so the syncs the start itself makes are left out of the counts below.
  const int AtOpen = Fake.Syncs;
  Run.Tick(true, 120);
  // The start's line and its first progress line, then one a minute.
  EXPECT_EQ(Fake.Syncs - AtOpen, 1 + 2);
  // Each of the 120 ticks writes the progress record once. Two of them append it (the first tick
  // and the one a minute later), so 118 rewrite it in place.
  EXPECT_EQ(Fake.InPlaceWrites, 118);
  Run.Tick(false);
  EXPECT_EQ(Fake.Syncs - AtOpen, 3 + 2) << "the fold-in's two lines are made durable";
}

TEST_F(TJournalTest, StartAfterAKillFoldsTheOpenSessionInOnce)
{
  PutCounter(100);
  {
    TJournalRun Killed;
    Killed.Accounting.FormClick();
    Killed.Tick(true, 42);
    // The run ends here without a fold-in, as SIGKILL ends it.
  }
  // A run destroyed without the link going down never folds in, so the counter still holds its
  // 100.
  EXPECT_EQ(CounterSeconds(), 100);
  {
    TJournalRun Next;
    Next.Accounting.FormClick();
    EXPECT_EQ(CounterSeconds(), 152) << "42 connected seconds and the 10 s of dead time";
    EXPECT_EQ(Next.State.TotalH * 3600 + Next.State.TotalM * 60 + Next.State.TotalS, 152) << "shown at once";
  }
  TJournalRun Again;
  Again.Accounting.FormClick();
  // The session is already marked folded in the journal, so the next start leaves it alone.
  EXPECT_EQ(CounterSeconds(), 152) << "a second start adds nothing";
  EXPECT_EQ(JournalNow().Sessions.size(), 1u);
}

TEST_F(TJournalTest, SkipsATornLastLineAndUsesTheRecordBefore)
{
  PutCounter(0);
  {
    TJournalRun Killed;
    Killed.Accounting.FormClick();
    // A line appended at the first tick and rewritten in place up to 70 s, a
    // minute later one appended at 71 s and rewritten up to 80 s.
    Killed.Tick(true, 70);
  }
  const std::string Whole = FileBytes(JournalFileName);
  struct TCase {
    const char* Name;
    std::string Bytes;
    int Counted;
  };
  // Searching from size()-2 skips the final newline, so this is the offset where the last line,
  // the one appended at 71 s, begins.
  const size_t LastLine = Whole.rfind('\n', Whole.size() - 2) + 1;
  std::string BadCheck = Whole;
  // Puts a different digit at one byte of the last line, so its content no longer matches its
  // check.
  BadCheck[LastLine + 5] = BadCheck[LastLine + 5] == '0' ? '1' : '0';
  // Counted is the value of the progress record the start keeps. It is 70 when only the first
  // record is readable and 80 when the last one is too.
  const TCase Cases[] = {
      {"cut in the middle", Whole.substr(0, LastLine + 20), 70},
      {"wrong check", BadCheck, 70},
      {"zeros after a power cut", Whole.substr(0, LastLine) + std::string(40, '\0'), 70},
      {"whole", Whole, 80},
  };
  for (const TCase& Case : Cases) {
    // The case before folded its session into the counter, so each case starts again from 0.
    PutCounter(0);
    Put(JournalFileName, Case.Bytes);
    TJournalRun Next;
    EXPECT_EQ(ErrorOf([&] { Next.Accounting.FormClick(); }), "") << Case.Name;
    EXPECT_EQ(CounterSeconds(), Case.Counted) << Case.Name;
    const TJournalContent After = JournalNow();
    EXPECT_FALSE(After.TornTail) << Case.Name << ": the torn line is cut before writing on";
    EXPECT_TRUE(After.Sessions.back().Folded) << Case.Name;
  }
}

TEST_F(TJournalTest, ABadJournalGivesAFrenchErrorAndTheCounterGoesOn)
{
  struct TCase {
    const char* Name;
    std::function<void()> Make;
    const char* Error;
  };
  const TCase Cases[] = {
      {"a directory", [] { std::filesystem::create_directory(JournalFileName); }, "n'est pas un fichier ordinaire"},
      {"a line that does not parse",
       [] { Put(JournalFileName, JournalLine("R 2026-12-05T09:00:00") + "bonjour\n" + JournalLine("A 80")); },
       "est abîmé à la ligne 2"},
      {"a session unknown",
       [] { Put(JournalFileName, JournalLine("F 7") + JournalLine("A 80")); }, "fin d'une session inconnue"},
  };
  for (const TCase& Case : Cases) {
    // remove_all is used because the directory case leaves a directory in the journal's place.
    std::filesystem::remove_all(JournalFileName);
    PutCounter(100);
    Case.Make();
    // Only a regular file's bytes are kept. The directory case gives "", and the check that the
    // file is left unchanged is skipped for it.
    const std::string Before = std::filesystem::is_regular_file(JournalFileName) ? FileBytes(JournalFileName) : "";
    TJournalRun Run;
    const std::string Error = ErrorOf([&] { Run.Accounting.FormClick(); });
    EXPECT_NE(Error.find(Case.Error), std::string::npos) << Case.Name << ": " << Error;
    EXPECT_NE(Error.find("Le compteur continue sans journal"), std::string::npos) << Error;
    // The reload ran to its end, and the counter counts as today.
    EXPECT_EQ(Run.Display.Form2.Label2.Caption, "5/12") << Case.Name;
    Run.Tick(true, 5);
    EXPECT_EQ(ErrorOf([&] { Run.Tick(false); }), "") << Case.Name << ": the error is shown once";
    // 100 plus 5 ticks plus 10 s dead time: the session is counted without the journal.
    EXPECT_EQ(CounterSeconds(), 115) << Case.Name;
    if (!Before.empty()) {
      EXPECT_EQ(FileBytes(JournalFileName), Before) << Case.Name << ": a bad journal is left as it is";
    }
  }
}

TEST_F(TJournalTest, AJournalThatCannotBeWrittenIsShownOnceAndTheCounterGoesOn)
{
  PutCounter(100);
  TFakeJournalFile Fake;
  TJournalRun Run;
  TSessionJournal Journal(Fake, Run.Clock);
  Run.Accounting.SetJournal(&Journal);
  Run.Accounting.FormClick();
  Run.Tick(true, 3);
  // From here on every journal write fails. The test sets it to -1 before the next start, so that
  // start can write again.
  Fake.FailWritesAfter = 0;
  const std::string Error = ErrorOf([&] { Run.Tick(true); });
  EXPECT_NE(Error.find("ne peut pas être écrit : Disque plein"), std::string::npos) << Error;
  // 4 ticks plus the 10 s dead time.
  EXPECT_EQ(Run.State.SessionSeconds, 14) << "the tick counted before the error was shown";
  EXPECT_EQ(ErrorOf([&] { Run.Tick(true, 3); }), "");
  EXPECT_EQ(ErrorOf([&] { Run.Tick(false); }), "");
  // 100, then 7 ticks plus 10 s: the failed writes did not stop the counting.
  EXPECT_EQ(CounterSeconds(), 117);
  // The next start sees the session the broken journal left open, but the
  // counter has moved since it began: it is not counted twice.
  Fake.FailWritesAfter = -1;
  TJournalRun Next;
  TSessionJournal NextJournal(Fake, Next.Clock);
  Next.Accounting.SetJournal(&NextJournal);
  Next.Accounting.FormClick();
  EXPECT_EQ(CounterSeconds(), 117);
}

TEST_F(TJournalTest, TheResetSumsTheClosedTermIntoMonthRecords)
{
  PutCounter(0);
  TJournalRun Run(2026, 12, 31, 23);
  // 23:00:00 plus 59 min 50 s is 23:59:50, so the first tick lands at 23:59:51.
  Run.AdvanceWallClock(59 * 60 + 50);
  Run.Accounting.FormClick();
  Run.Tick(true, 30); // from 23:59:51, across midnight
  Run.Tick(false);
  Run.Tick(true, 100);
  const std::string Before = FileBytes(JournalFileName);
  Run.Dialogs.Then({true, "", {}});
  Run.Accounting.Rinitialiserlecompteur1Click();
  const TJournalContent After = JournalNow();
  ASSERT_EQ(After.Months.size(), 2u) << FileBytes(JournalFileName);
  EXPECT_EQ(After.Months[0].Key, "2026-12");
  EXPECT_EQ(After.Months[0].Seconds, 9) << "from 23:59:51 to midnight";
  EXPECT_EQ(After.Months[1].Key, "2027-01");
  // 30 ticks and 10 s make 40; the 9 s before midnight go to December, leaving 31.
  EXPECT_EQ(After.Months[1].Seconds, 31) << "the rest of the 30 ticks and 10 s of dead time";
  ASSERT_EQ(After.Sessions.size(), 1u) << "the open session goes on in the new term";
  EXPECT_EQ(After.Sessions[0].Base, 0);
  EXPECT_EQ(After.TermStarts.size(), 1u);
  // The reset's compaction leaves the file smaller than before.
  EXPECT_LT(FileBytes(JournalFileName).size(), Before.size());
  Run.Tick(true, 2);
  Run.Tick(false);
  // 2 more ticks on the 100-tick session, plus 10 s dead time, give 112 in the new term.
  EXPECT_EQ(CounterSeconds(), 112) << "the session's seconds, before the reset too, go to the new total";
  const THistory History = BuildHistory(JournalNow());
  ASSERT_EQ(History.Months.size(), 2u);
  // The whole 112-s session lies in January, so it adds to the 31 already summed there.
  EXPECT_EQ(History.Months[1].Seconds, 31 + 112);
  // The term the reset closed and the one now running.
  EXPECT_EQ(History.Terms.size(), 2u);
}

TEST(History, SplitsASessionAtMidnightAndSumsToTheCounter)
{
  TJournalContent Content;
  TJournalSession Late;
  Late.Id = 1;
  Late.Start = {2026, 12, 13, 23, 30, 0};
  Late.Seconds = 3600;
  Late.RxBytes = 1000;
  Late.Folded = true;
  TJournalSession Next = Late;
  Next.Id = 2;
  Next.Start = {2026, 12, 14, 8, 0, 0};
  Next.Seconds = 100;
  Content.Sessions = {Late, Next};
  Content.Months = {{"2026-11", 7200, 3, 5, 6}};
  const THistory History = BuildHistory(Content);
  ASSERT_EQ(History.Days.size(), 2u);
  EXPECT_EQ(History.Days[0].Key, "2026-12-13");
  // Late runs from 23:30 for an hour: 1800 s fall on the 13th and 1800 s on the 14th.
  EXPECT_EQ(History.Days[0].Seconds, 1800);
  EXPECT_EQ(History.Days[0].Sessions, 1);
  // Bytes are split in the same ratio as the seconds, 1000 into 500 and 500. The 14th gets 500
  // from Late and 1000 from Next, making 1500.
  EXPECT_EQ(History.Days[0].RxBytes, 500u);
  EXPECT_EQ(History.Days[1].Seconds, 1900);
  // The part of Late after midnight is not counted as a session on the 14th; only Next is.
  EXPECT_EQ(History.Days[1].Sessions, 1);
  EXPECT_EQ(History.Days[1].RxBytes, 1500u);
  ASSERT_EQ(History.Months.size(), 2u);
  // The November record is kept as given, and December is 3600 + 100.
  EXPECT_EQ(History.Months[1].Seconds, 3700);
  // rfind(..., 0) == 0 checks that the JSON begins with this text.
  EXPECT_EQ(FormatHistoryJson(History).rfind(
                "{\"days\":[{\"date\":\"2026-12-13\",\"seconds\":1800,\"sessions\":1,\"rx_bytes\":500,\"tx_bytes\":0}", 0),
            0u);
  EXPECT_NE(FormatHistoryText(History).find("13/12/2026"), std::string::npos);
}

TEST(Pace, ForecastsTheDayThePlanRunsOut)
{
  // 10 days into the term, 20 h of 50 h used: 2 h a day runs out on day 25.
  std::optional<TPace> Pace = ComputePace("05/12/2026 00:00:00", 5, 50, 20 * 3600, {2026, 12, 15, 0, 0, 0});
  ASSERT_TRUE(Pace);
  EXPECT_EQ(IsoDate(Pace->TermEnd), "2027-01-05");
  ASSERT_TRUE(Pace->RunsOut);
  EXPECT_EQ(IsoDate(*Pace->RunsOut), "2026-12-30");
  // 30 h are left over the 21 days from 15/12 to 05/01.
  EXPECT_EQ(Pace->SecondsPerDayLeft, 30 * 3600 / 21);
  // A light user: the plan lasts.
  Pace = ComputePace("05/12/2026 00:00:00", 5, 50, 3600, {2026, 12, 15, 0, 0, 0});
  EXPECT_FALSE(Pace->RunsOut);
  // The reset day clamped to the month's last day; an unlimited plan has none.
  Pace = ComputePace("31/01/2027 00:00:00", 31, 50, 0, {2027, 2, 1, 0, 0, 0});
  // There is no 31 February, so the term ends on the 28th.
  EXPECT_EQ(IsoDate(Pace->TermEnd), "2027-02-28");
  // A plan of 0 hours gives no pace at all.
  EXPECT_FALSE(ComputePace("05/12/2026 00:00:00", 5, 0, 10, {2026, 12, 15, 0, 0, 0}));
  // Used up: runs out today, nothing left a day.
  Pace = ComputePace("05/12/2026 00:00:00", 5, 1, 3600, {2026, 12, 15, 0, 0, 0});
  // One hour used of a one-hour plan.
  EXPECT_EQ(IsoDate(*Pace->RunsOut), "2026-12-15");
  EXPECT_EQ(Pace->SecondsPerDayLeft, 0);
}

TEST_F(TJournalTest, ThePaceReachesTheDisplayRecords)
{
  PutCounter(20 * 3600);
  // The counter's term began at 09:00 on 05/12, so at 00:00 on 15/12 only 9 days 15 h have passed.
  // 20 h over 9.625 days is about 2.08 h a day, and the 30 h left last about 14.4 days. That makes
  // 29/12 here against 30/12 in the pace test above.
  TJournalRun Run(2026, 12, 15, 0);
  Run.Accounting.FormClick();
  EXPECT_TRUE(Run.Display.Pace.Shown);
  EXPECT_EQ(Run.Display.Pace.TermEnd, "2027-01-05");
  EXPECT_EQ(Run.Display.Pace.RunsOut, "2026-12-29");
  EXPECT_NE(Run.Display.Pace.Text.find("épuisé le 29/12/2026"), std::string::npos) << Run.Display.Pace.Text;
}

TEST(AlertShares, ParsesSharesAndRefusesBadOnes)
{
  EXPECT_EQ(ParseAlertShares("80,95"), (std::vector<int>{80, 95}));
  // Spaces around the numbers are allowed, and the answer is sorted with duplicates dropped.
  EXPECT_EQ(ParseAlertShares(" 95 , 50,95 "), (std::vector<int>{50, 95}));
  EXPECT_EQ(ParseAlertShares(""), (std::vector<int>{}));
  // A wrong separator, 0 or more than 100, a trailing comma, a sign and letters are each refused.
  for (const char* Bad : {"80;95", "0", "101", "abc", "80,", "-5", "1000"}) {
    try {
      ParseAlertShares(Bad);
      ADD_FAILURE() << Bad;
    } catch (const TError& Error) {
      EXPECT_NE(std::string(Error.what()).find("de 1 à 100 séparés par des virgules"), std::string::npos);
    }
  }
  const TPlanAlert Alert = MakePlanAlert(80, 40 * 3600, 50);
  EXPECT_EQ(Alert.Summary, "Forfait Internet");
  EXPECT_EQ(Alert.Body, "80 % du forfait utilisé : 40 h 00 sur 50 h");
  EXPECT_FALSE(Alert.Critical);
  // The 95 share is critical whatever seconds are used.
  EXPECT_TRUE(MakePlanAlert(95, 0, 50).Critical);
}

TEST_F(TJournalTest, EachShareFiresOnceATerm)
{
  PutCounter(2870, 1); // 79,7 % of one hour
  {
    TJournalRun Run;
    Run.Accounting.FormClick();
    EXPECT_TRUE(Run.Notifier.Alerts.empty());
    // 2870 plus one tick plus 10 s dead time is 2881, at or above 80 % of 3600 (2880).
    Run.Tick(true); // + 11 s: 80,0 %
    ASSERT_EQ(Run.Notifier.Alerts.size(), 1u);
    EXPECT_EQ(Run.Notifier.Alerts[0].Share, 80);
    Run.Tick(true, 5);
    EXPECT_EQ(Run.Notifier.Alerts.size(), 1u);
  }
  {
    // Killed, started again: the 80 % does not fire again.
    TJournalRun Next;
    Next.Accounting.FormClick();
    EXPECT_TRUE(Next.Notifier.Alerts.empty());
    // 2870 plus 6 ticks plus 10 s, folded in by this start.
    EXPECT_EQ(CounterSeconds(), 2886);
    // 95 % is 3420 s: the counter's 2886, the dead time and 524 ticks.
    Next.Tick(true, 523);
    EXPECT_TRUE(Next.Notifier.Alerts.empty());
    Next.Tick(true);
    ASSERT_EQ(Next.Notifier.Alerts.size(), 1u);
    EXPECT_EQ(Next.Notifier.Alerts[0].Share, 95);
    EXPECT_TRUE(Next.Notifier.Alerts[0].Critical);
    Next.Tick(false);
    // The monthly reset re-arms them; at start the counter at 0 fires nothing.
    Next.Dialogs.Then({true, "", {}});
    Next.Accounting.Rinitialiserlecompteur1Click();
    // The reset fires no new alert and clears the journal's fired shares.
    EXPECT_EQ(Next.Notifier.Alerts.size(), 1u);
    EXPECT_TRUE(JournalNow().FiredShares.empty());
  }
  // A start whose counter already holds more fires at once, both shares.
  PutCounter(3500, 1);
  TJournalRun Later;
  Later.Accounting.FormClick();
  ASSERT_EQ(Later.Notifier.Alerts.size(), 2u);
}

TEST_F(TJournalTest, TheSharesComeFromTheirFileAndBadOnesAreToldOnce)
{
  // 30 h of 50 is 60 %, past 50 and short of 70, so exactly one alert fires.
  PutCounter(30 * 3600, 50);
  Put(AlertSharesFileName, "50,70\r\n");
  {
    TJournalRun Run;
    Run.Accounting.FormClick();
    EXPECT_EQ(Run.Alerts.Shares(), (std::vector<int>{50, 70}));
    ASSERT_EQ(Run.Notifier.Alerts.size(), 1u);
    EXPECT_EQ(Run.Notifier.Alerts[0].Share, 50);
  }
  Put(AlertSharesFileName, "80;95\r\n");
  TJournalRun Bad;
  const std::string Error = ErrorOf([&] { Bad.Accounting.FormClick(); });
  EXPECT_NE(Error.find("Les seuils d'alerte « 80;95 » ne conviennent pas"), std::string::npos) << Error;
  EXPECT_EQ(Bad.Display.Form2.Label2.Caption, "5/12") << "the reload ran to its end";
  // The bad shares are told at FormClick only; the tick after it throws nothing.
  EXPECT_EQ(ErrorOf([&] { Bad.Tick(true); }), "");
  Bad.Alerts.SetSharesText("10, 90");
  // The text is written back without its spaces and ends with CRLF.
  EXPECT_EQ(FileBytes(AlertSharesFileName), "10,90\r\n");
}

TEST_F(TJournalTest, ALoweredPlanFiresTheShareItCrosses)
{
  // 9 h of 20 is 45 %, below every share; against a 10-h plan the same 9 h are 90 %, crossing 80
  // but not 95.
  PutCounter(9 * 3600, 20);
  TJournalRun Run;
  Run.Accounting.FormClick();
  EXPECT_TRUE(Run.Notifier.Alerts.empty());
  Run.Dialogs.Then({true, "10", {}});
  Run.Accounting.Fixerleforfait1Click();
  ASSERT_EQ(Run.Notifier.Alerts.size(), 1u);
  EXPECT_EQ(Run.Notifier.Alerts[0].Body, "80 % du forfait utilisé : 9 h 00 sur 10 h");
}

} // namespace
