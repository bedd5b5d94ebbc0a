// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include "tests/accounting/TAccountingFixture.h"

namespace {

// The tests here move the steady clock by hand, before each tick.
class TElapsedTimeTest : public TAccountingFixture {
protected:
  TElapsedTimeTest() { TickMs = 0; }
};

const std::string Start = "01/02/2026 10:00:00";

// One tick: how far the steady clock moved since the previous one, and the link.
struct TStep {
  int64_t GapMs;
  bool Up;
};

// Repeat the steps Pattern Times times.
std::vector<TStep> Repeat(const std::vector<TStep>& Pattern, int Times)
{
  std::vector<TStep> Steps;
  for (int i = 0; i < Times; ++i)
    Steps.insert(Steps.end(), Pattern.begin(), Pattern.end());
  return Steps;
}

TEST_F(TElapsedTimeTest, ConnectedTicksCountTheSteadyTimeThatPassed)
{
  const int32_t Cap = static_cast<int32_t>(MaxCountedSpanMs / 1000);
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;          // after a first link-up tick at steady time 0
    int32_t Session;                   // SessionSeconds after the last step
  };
  const TCase Cases[] = {
      {"ticks on time count one second each", Repeat({{1000, true}}, 5), 11 + 5},
      {"a 10 s stall counts its 10 s", {{1000, true}, {10000, true}, {1000, true}}, 11 + 12},
      {"the fraction of a stall is carried", {{10400, true}, {1600, true}}, 11 + 12},
      {"999/1001 jitter neither drifts nor skips", Repeat({{999, true}, {1001, true}}, 50), 11 + 100},
      {"1001/999 jitter neither drifts nor skips", Repeat({{1001, true}, {999, true}}, 50), 11 + 100},
      {"early ticks still count a second each and are paid back by a stall",
       {{900, true}, {900, true}, {900, true}, {900, true}, {900, true}, {10000, true}}, 11 + 5 + 9},
      {"a late tick counts no more than the cap", {{1000, true}, {3600 * 1000, true}, {1000, true}}, 11 + 1 + Cap + 1},
      {"a span just under the cap counts whole", {{MaxCountedSpanMs - 1, true}, {1001, true}}, 11 + (Cap - 1) + 2},
      {"time while the link was down is not counted",
       {{1000, true}, {1000, false}, {60000, false}, {10000, true}, {1000, true}}, 11 + 1},
      {"a clock that went back counts one second", {{1000, true}, {-5000, true}}, 11 + 2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    PutCounter(Start, "0", "0");
    State = TCounterState{};
    Accounting.PrepareState();
    Accounting.FormClick();
    Clock.Elapsed = 0;
    Tick(true);
    ASSERT_EQ(State.SessionSeconds, 11);
    for (const TStep& Step : Case.Steps) {
      Clock.Elapsed += Step.GapMs;
      Tick(Step.Up);
      if (!Step.Up) {
        ASSERT_EQ(State.SessionSeconds, 0) << "the fold-in ran";
      }
    }
    EXPECT_EQ(State.SessionSeconds, Case.Session);
    const int32_t Before = State.TotalSeconds;
    Clock.Elapsed += 1000;
    Tick(false);
    EXPECT_EQ(State.TotalSeconds - Before, Case.Session) << "the fold-in adds what was counted";
  }
}

TEST_F(TElapsedTimeTest, JitterCountsExactlyOneSecondOnEveryTick)
{
  PutCounter(Start, "0", "0");
  Accounting.FormClick();
  Tick(true);
  for (int i = 0; i < 1000; ++i) {
    const int32_t Before = State.SessionSeconds;
    Clock.Elapsed += i % 2 == 0 ? 999 : 1001;
    Tick(true);
    ASSERT_EQ(State.SessionSeconds - Before, 1) << "tick " << i;
  }
}

TEST_F(TElapsedTimeTest, AJumpOfTheWallClockChangesNothing)
{
  PutCounter(Start, "0", "0");
  Accounting.FormClick();
  Tick(true);
  const TDateTime Jumps[] = {{2026, 3, 6, 21, 7, 45}, {2025, 1, 1, 0, 0, 0}, {2030, 12, 31, 23, 59, 59}};
  for (const TDateTime& Jump : Jumps) {
    Clock.Time = Jump;
    Clock.Elapsed += 1000;
    Tick(true);
  }
  EXPECT_EQ(State.SessionSeconds, 11 + 3);
  Clock.Elapsed += 1000;
  Tick(false);
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n14\r\n0\r\n");
}

TEST_F(TElapsedTimeTest, AStallAdvancesTheShownTotalThroughMinutesAndHours)
{
  PutCounter(Start, "3590", "0");
  Accounting.FormClick();
  Tick(true);
  EXPECT_EQ(Display.Form1.Label1.Caption, "0h59m51s, depuis " + Start);
  Clock.Elapsed += 75000;
  Tick(true);
  EXPECT_EQ(Display.Form1.Label1.Caption, "1h1m6s, depuis " + Start);
  EXPECT_EQ(Display.Form1.Label8.Caption, "0h1m26s");
}

TEST_F(TElapsedTimeTest, ATickThatFailsBeforeCountingLosesNoSecond)
{
  PutCounter(Start, "0", "0");
  Accounting.FormClick();
  Tick(true);
  // A grid cell that does not convert ends the tick before the link test.
  Monitor.sgmib.SetCell(3, 1, "x");
  Clock.Elapsed += 1000;
  EXPECT_THROW(Tick(true), TConvertError);
  Monitor.sgmib.SetCell(3, 1, "0");
  Clock.Elapsed += 1000;
  Tick(true);
  EXPECT_EQ(State.SessionSeconds, 11 + 2) << "the failed tick's second is kept";
  // Failed ticks through a stall: the next counted tick counts the steady time since the last one that counted.
  Monitor.sgmib.SetCell(3, 1, "x");
  for (int i = 0; i < 5; ++i) {
    Clock.Elapsed += 1000;
    EXPECT_THROW(Tick(true), TConvertError);
  }
  Monitor.sgmib.SetCell(3, 1, "0");
  Clock.Elapsed += 1000;
  Tick(true);
  EXPECT_EQ(State.SessionSeconds, 11 + 2 + 6);
  // A tick that finds the link down still starts the count afresh.
  Clock.Elapsed += 1000;
  Tick(false);
  Clock.Elapsed += 60000;
  Tick(true);
  EXPECT_EQ(State.SessionSeconds, 11);
}

} // namespace
