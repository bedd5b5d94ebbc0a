// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/accounting/TAccountingFixture.h"

namespace {

using TTickTest = TAccountingFixture;

const std::string Start = "01/02/2026 10:00:00";

// The 10 s start allowance appears in Label8 and in the fold-in, but not in the banner total while
// connected.
TEST_F(TTickTest, ConnectionOfNTicksFoldsInNPlusDeadTime)
{
  // n link-up ticks; the banner's total while connected (100 + n) and after the fold-in (110 + n).
  const struct {
    int n;
    const char* Shown;
    const char* Folded;
  } Cases[] = {
      {1, "0h1m41s", "0h1m51s"},
      {2, "0h1m42s", "0h1m52s"},
      {75, "0h2m55s", "0h3m5s"},
      {3600, "1h1m40s", "1h1m50s"},
  };
  for (const auto& Case : Cases) {
    const int n = Case.n;
    SCOPED_TRACE(n);
    PutCounter(Start, "100", "0");
    State = TCounterState{};
    // PrepareState and FormClick load each case's fresh counter file into the reset state.
    Accounting.PrepareState();
    Accounting.FormClick();

    Tick(true);
    // The first connected tick counts 10 s of dead time plus 1.
    EXPECT_EQ(Display.Form1.Label8.Caption, "0h0m11s");
    Tick(true, n - 1);
    EXPECT_EQ(State.SessionSeconds, n + 10);
    EXPECT_EQ(State.PreviousLinkState, LinkConnected);
    EXPECT_EQ(Display.Form1.Label1.Caption, std::string(Case.Shown) + ", depuis " + Start);
    EXPECT_EQ(Get(CounterFileName), Start + "\r\n100\r\n0\r\n") << "nothing is written while connected";

    Tick(false);
    // For n = 75, 100 + 10 + 75 = 185 s, which is 0h3m5s.
    const std::string Folded = Start + "\r\n" + IntToStr(110 + n) + "\r\n0\r\n";
    EXPECT_EQ(Get(CounterFileName), Folded);
    EXPECT_EQ(Display.Form1.Label1.Caption, std::string(Case.Folded) + ", depuis " + Start);
    EXPECT_EQ(Display.Form1.Label8.Caption, "Déconnecté");
    EXPECT_EQ(State.SessionSeconds, 0);
    EXPECT_EQ(State.PreviousLinkState, LinkDisconnected);
    EXPECT_EQ(State.TotalSeconds, 110 + n);

    Tick(false);
    EXPECT_EQ(Get(CounterFileName), Folded) << "a second disconnected tick folds nothing in";
  }
}

// After a reload both dial and hang-up are enabled. The first tick then enables only the one that
// fits the link: hang-up while up, dial while down.
TEST_F(TTickTest, EndOfTickDisplayFollowsTheLink)
{
  PutCounter(Start, "0", "0");
  Accounting.FormClick();
  EXPECT_TRUE(Display.Form1.Dcrocher1.Enabled);
  EXPECT_TRUE(Display.Form1.Raccrocher1.Enabled);

  struct TCase {
    bool Up;
    int32_t Color, SmallFore, SmallBack, BigFore, BigBack;
    bool Dial, HangUp;
  };
  const TCase Cases[] = {
      {true, clRed, clYellow, clRed, clRed, clYellow, false, true},
      {false, clGreen, clGreen, clGreen, clRed, clOlive, true, false},
      {true, clRed, clYellow, clRed, clRed, clYellow, false, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Up);
    Tick(Case.Up);
    const TForm1Display& Form1 = Display.Form1;
    EXPECT_EQ(Form1.Color, Case.Color);
    EXPECT_EQ(Form1.Shape1.BrushColor, Case.Color);
    EXPECT_EQ(Form1.Gauge1.ForeColor, Case.SmallFore);
    EXPECT_EQ(Form1.Gauge1.BackColor, Case.SmallBack);
    EXPECT_EQ(Display.Form3.Gauge1.ForeColor, Case.BigFore) << "link down leaves the fore colour as last set";
    EXPECT_EQ(Display.Form3.Gauge1.BackColor, Case.BigBack);
    EXPECT_EQ(Form1.Dcrocher1.Enabled, Case.Dial);
    EXPECT_EQ(Form1.Raccrocher1.Enabled, Case.HangUp);
  }
}

// Each connected tick adds one second to TotalS and carries into minutes and hours at 60. Label8
// shows the session plus that second.
TEST_F(TTickTest, SecondsAndMinutesCarry)
{
  struct TCase {
    int32_t H, M, S, Session;
    int32_t WantH, WantM, WantS;
    std::string Label8;
  };
  const TCase Cases[] = {
      {0, 0, 58, 20, 0, 0, 59, "0h0m21s"},    {0, 0, 59, 58, 0, 1, 0, "0h0m59s"},
      {0, 59, 59, 59, 1, 0, 0, "0h1m0s"},     {7, 59, 0, 3598, 7, 59, 1, "0h59m59s"},
      {2, 59, 59, 3599, 3, 0, 0, "1h0m0s"},   {0, 12, 59, 35999, 0, 13, 0, "10h0m0s"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Label8);
    State.TotalH = Case.H;
    State.TotalM = Case.M;
    State.TotalS = Case.S;
    State.SessionSeconds = Case.Session;
    State.PreviousLinkState = LinkConnected;
    Tick(true);
    EXPECT_EQ(State.TotalH, Case.WantH);
    EXPECT_EQ(State.TotalM, Case.WantM);
    EXPECT_EQ(State.TotalS, Case.WantS);
    EXPECT_EQ(Display.Form1.Label8.Caption, Case.Label8);
  }
}

// The check beeps and toggles Shape2 whenever the plan is nonzero and TotalH is at least the plan.
// A negative plan fails with H 0. A zero plan leaves the shape as it was.
TEST_F(TTickTest, PlanCheckBeepsAndBlinksOnceUsedUp)
{
  struct TCase {
    int32_t Plan, H;
    bool ShownBefore;
    int Beeps;
    bool ShownAfter;
  };
  const TCase Cases[] = {
      {2, 1, true, 0, false}, // within the plan: hidden
      {2, 2, false, 1, true}, // used up: blinks
      {2, 2, true, 1, false}, {2, 9, false, 1, true},
      {-1, 0, false, 1, true}, // a negative plan counts as used up at once
      {0, 50, true, 0, true},  // unlimited: left alone
      {0, 50, false, 0, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Plan << " " << Case.H << " " << Case.ShownBefore);
    State.PlanHours = Case.Plan;
    State.TotalH = Case.H;
    Display.Form1.Shape2.Visible = Case.ShownBefore;
    Beep.Count = 0;
    Tick(false);
    EXPECT_EQ(Beep.Count, Case.Beeps);
    EXPECT_EQ(Display.Form1.Shape2.Visible, Case.ShownAfter);
  }
}

// The first tick brings 7199 to 7200 s (2 h) without a beep, since the check happens before the
// total grows. The four ticks after it each beep and toggle Shape2 from hidden.
TEST_F(TTickTest, OverrunStartsTheTickAfterTheTotalReachesThePlan)
{
  PutCounter(Start, "7199", "2");
  Accounting.FormClick();
  Tick(true);
  EXPECT_EQ(Beep.Count, 0);
  EXPECT_EQ(State.TotalH, 2);
  std::vector<bool> Blink;
  for (int i = 0; i < 4; ++i) {
    Tick(true);
    Blink.push_back(Display.Form1.Shape2.Visible);
  }
  EXPECT_EQ(Beep.Count, 4);
  EXPECT_EQ(Blink, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(Display.Form1.Label1.Caption, "2h0m4s, depuis " + Start) << "the time text replaces the warning";
}

// Only rows with both cells filled are summed. The sum is not held to 32 bits: 3 × 2147483647 + 1
// = 6442450942.
TEST_F(TTickTest, ThroughputSumsColumnsThreeAndSix)
{
  struct TCase {
    std::vector<std::pair<std::string, std::string>> Rows;
    std::string Text;
  };
  const TCase Cases[] = {
      {{}, "0"},
      {{{"100", "200"}}, "300"},
      {{{"100", "200"}, {"5", ""}, {"", "7"}}, "300"},
      {{{"0", "0"}, {"40", "2"}}, "42"},
      {{{"2147483647", "2147483647"}, {"2147483647", "1"}}, "6442450942"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // The grid keeps its cells between cases, so each case clears both columns first.
    for (int Row = 1; Row < Monitor.sgmib.RowCount(); ++Row)
      for (const int Col : {3, 6})
        Monitor.sgmib.SetCell(Col, Row, "");
    for (size_t i = 0; i < Case.Rows.size(); ++i) {
      Monitor.sgmib.SetCell(3, int(i) + 1, Case.Rows[i].first);
      Monitor.sgmib.SetCell(6, int(i) + 1, Case.Rows[i].second);
    }
    Tick(false);
    EXPECT_EQ(Display.Form2.Label1.Caption, Case.Text);
    EXPECT_EQ(Display.Form1.Label2.Caption, Case.Text);
    EXPECT_EQ(Display.Form3.Gauge1.Progress, 0) << "link down empties the enlarged gauge";
    EXPECT_EQ(Display.Form3.Gauge1.MaxValue, 100);
  }
}

// The gauge maximum grows to meet a larger figure and never shrinks: 250 stays after 40.
TEST_F(TTickTest, EnlargedGaugeGrowsItsMaximumAndRejectsFiguresPast32Bits)
{
  PutCounter(Start, "0", "0");
  Accounting.FormClick();
  struct TCase {
    std::string In, Out;
    int32_t Max, Progress;
  };
  const TCase Cases[] = {{"30", "20", 100, 50}, {"200", "50", 250, 250}, {"40", "0", 250, 40},
                         {"2147483647", "0", 2147483647, 2147483647}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.In);
    Monitor.sgmib.SetCell(3, 1, Case.In);
    Monitor.sgmib.SetCell(6, 1, Case.Out);
    Tick(true);
    EXPECT_EQ(Display.Form3.Gauge1.MaxValue, Case.Max);
    EXPECT_EQ(Display.Form3.Gauge1.Progress, Case.Progress);
  }

  Monitor.sgmib.SetCell(3, 1, "2147483647");
  Monitor.sgmib.SetCell(6, 1, "1");
  Display.Form3.Gauge1.SetMaxValue(100);
  const int32_t Session = State.SessionSeconds;
  // 2147483647 + 1 is past the 32-bit gauge range, so the range error is raised after Label2 and
  // the session were updated.
  EXPECT_EQ(ErrorOf([&] { Tick(true); }), "Erreur de vérification d'étendue");
  EXPECT_EQ(Display.Form1.Label2.Caption, "2147483648");
  EXPECT_EQ(State.SessionSeconds, Session + 1) << "what came before the gauges stays done";
  EXPECT_EQ(Display.Form1.Label8.Caption, "0h0m" + IntToStr(Session + 1) + "s");
  EXPECT_EQ(Display.Form3.Gauge1.MaxValue, 100);

  Monitor.sgmib.SetCell(3, 1, "2147483647");
  Monitor.sgmib.SetCell(6, 1, "1");
  // The same figures pass with the link down, because that path sets the gauge figure to 0 first.
  EXPECT_EQ(ErrorOf([&] { Tick(false); }), "") << "link down sets the figure to 0 before the gauges";
  EXPECT_EQ(Display.Form1.Label2.Caption, "2147483648");
  EXPECT_EQ(Display.Form3.Gauge1.Progress, 0);
}

// Up ticks step the icon through frames 0, 1 and 2. A down tick shows ApplicationIcon. The frame
// count is kept, so the next up tick resumes at 1.
TEST_F(TTickTest, TrayIconRunsThroughThreeFramesAndResumes)
{
  PutCounter(Start, "0", "0");
  std::vector<int32_t> Frames;
  for (const bool Up : {true, true, true, true, false, true, true}) {
    Tick(Up);
    Frames.push_back(Display.Form1.TrayIcon);
  }
  EXPECT_EQ(Frames, (std::vector<int32_t>{0, 1, 2, 0, ApplicationIcon, 1, 2}));
}

TEST_F(TTickTest, LinkNeedsBothTheConnectedStateAndAWanAdapter)
{
  struct TCase {
    std::string Adapter;
    bool Connected;
    int32_t Color;
  };
  const TCase Cases[] = {{"WAN Miniport", true, clRed}, {"WAN Miniport", false, clGreen},
                         {"Ethernet", true, clGreen},   {"wAN", true, clGreen}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Adapter);
    // Replacing row 1 and calling CaptureMIBData(true) gives the monitor the new adapter
    // description before the timer runs.
    IpHelper.IfRows[1] = MakeIfRow(2, Case.Adapter.c_str());
    Monitor.CaptureMIBData(true);
    Connected.Connected = Case.Connected;
    State.PreviousLinkState = LinkDisconnected;
    State.SessionSeconds = 0;
    Accounting.Timer1Timer();
    EXPECT_EQ(Display.Form1.Color, Case.Color);
  }
}

// Renaming the counter away makes the fold-in fail. The session (10 + 5 = 15 s) and the connected
// state are kept, so the next falling edge tries again.
TEST_F(TTickTest, FailedFoldInKeepsTheSessionForTheRetry)
{
  PutCounter(Start, "100", "0");
  Accounting.FormClick();
  Tick(true, 5);
  ASSERT_EQ(::rename(CounterFileName, "aside"), 0);
  EXPECT_EQ(ErrorOf([&] { Tick(false); }), "Fichier introuvable");
  EXPECT_EQ(State.SessionSeconds, 15);
  EXPECT_EQ(State.PreviousLinkState, LinkConnected);
  EXPECT_EQ(Display.Form1.Label1.Caption, "0h1m45s, depuis " + Start) << "totals wait for the file";
  EXPECT_EQ(Get(CounterFileName), "<missing>") << "the fold-in does not create the file";

  Tick(true);
  // Because the previous state is still connected, this tick extends the session instead of adding
  // the start allowance again.
  EXPECT_EQ(State.SessionSeconds, 16) << "the same session goes on, without a new dead time";
  ASSERT_EQ(::rename("aside", CounterFileName), 0);
  Tick(false);
  // 100 + 16 = 116 s is folded in once the file is back.
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n116\r\n0\r\n");
  EXPECT_EQ(Display.Form1.Label1.Caption, "0h1m56s, depuis " + Start);
}

TEST_F(TTickTest, FoldInSessionAtTerminationWritesOnlyAnOpenSession)
{
  // With no open session, the fold-in neither writes nor creates the counter file.
  EXPECT_EQ(ErrorOf([&] { Accounting.FoldInSession(); }), "");
  EXPECT_EQ(Get(CounterFileName), "<missing>");
  PutCounter(Start, "100", "0");
  Tick(true, 3);
  Accounting.FoldInSession();
  // Three ticks plus the 10 s start make 13, so 100 + 13 = 113.
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n113\r\n0\r\n");
  EXPECT_EQ(State.SessionSeconds, 0);
  EXPECT_EQ(State.PreviousLinkState, LinkDisconnected);
  Accounting.FoldInSession();
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n113\r\n0\r\n");
}

} // namespace

namespace {

// Each case starts a 30 s session with plan 42 and a shown total of 100 s. The "abc" reset-day
// file would fail if read, so success shows the fold-in never reads it.
TEST_F(TTickTest, EachSituationOfTheFoldIn)
{
  struct TCase {
    std::string Name;
    std::string Counter;
    std::string Error;
    std::string After; // the file after the tick
    std::string Seconds, Plan;
    int32_t PlanHours;
  };
  const std::string S = Start;
  const TCase Cases[] = {
      {"line 2 empty", S + "\r\n\r\n5\r\n", "", S + "\r\n30\r\n5\r\n", "0", "5", 5},
      {"line 2 not whole", S + "\r\nabc\r\n5\r\n", NotInteger("abc"), "", "abc", "5", 5},
      {"line 3 missing", S + "\r\n100\r\n", NotInteger(""), "", "100", "", 42},
      {"line 3 not whole", S + "\r\n100\r\nx\r\n", NotInteger("x"), "", "100", "x", 42},
      {"sum past 32 bits", S + "\r\n2147483620\r\n5\r\n", "Débordement d'entier", "", "2147483620", "5", 5},
      {"largest total", S + "\r\n2147483617\r\n5\r\n", "", S + "\r\n2147483647\r\n5\r\n", "2147483617", "5", 5},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Put(CounterFileName, Case.Counter);
    Put(ResetDayFileName, "abc\r\n");
    State = TCounterState{};
    State.PreviousLinkState = LinkConnected;
    State.SessionSeconds = 30;
    State.PlanHours = 42;
    State.TotalM = 1;
    State.TotalS = 40;
    EXPECT_EQ(ErrorOf([&] { Tick(false); }), Case.Error) << "the reset-day file is not read";
    EXPECT_EQ(State.StartDateText, S);
    EXPECT_EQ(State.TotalSecondsText, Case.Seconds);
    EXPECT_EQ(State.PlanHoursText, Case.Plan);
    EXPECT_EQ(State.PlanHours, Case.PlanHours);
    const bool Failed = !Case.Error.empty();
    EXPECT_EQ(Get(CounterFileName), Failed ? Case.Counter : Case.After);
    EXPECT_EQ(State.SessionSeconds, Failed ? 30 : 0);
    EXPECT_EQ(State.PreviousLinkState, Failed ? LinkConnected : LinkDisconnected);
    if (Failed) {
      EXPECT_EQ(State.TotalM * 60 + State.TotalS, 100) << "the shown total waits for the file";
    }
  }
}

// The window turns red before the session counter is raised, so the overflow leaves the colour set
// and the count unchanged.
TEST_F(TTickTest, SessionPast32BitsRaisesTheOverflow)
{
  State.PreviousLinkState = LinkConnected;
  State.SessionSeconds = 2147483647;
  EXPECT_EQ(ErrorOf([&] { Tick(true); }), "Débordement d'entier");
  EXPECT_EQ(State.SessionSeconds, 2147483647);
  EXPECT_EQ(Display.Form1.Color, clRed) << "the steps before the failing one stay done";
}

TEST_F(TTickTest, TheClockMovesWithEachTickAndAStallIsCounted)
{
  PutCounter("01/02/2026 10:00:00", "0", "0");
  Accounting.FormClick();
  // Each fake tick moves the clock by 1000 ms. A tick counts the whole seconds elapsed since the
  // previous tick.
  const int64_t Before = Clock.Elapsed;
  Tick(true, 3);
  EXPECT_EQ(Clock.Elapsed - Before, 3000) << "the fake clock moves with each tick";
  EXPECT_EQ(State.SessionSeconds, 10 + 3);
  // The process was stopped for 20 s: the next tick comes 21 s after the previous one.
  Clock.Elapsed += 20000;
  Tick(true);
  EXPECT_EQ(State.SessionSeconds, 10 + 3 + 21);
  EXPECT_EQ(Display.Form1.Label8.Caption, "0h0m34s");
  Tick(true);
  EXPECT_EQ(State.SessionSeconds, 10 + 3 + 21 + 1) << "ticks on time count one second again";
}

TEST_F(TTickTest, ALateTickCountsAtMostTheCapAndTheFoldInWritesIt)
{
  PutCounter("01/02/2026 10:00:00", "0", "0");
  Accounting.FormClick();
  Tick(true, 2);
  // A suspend of an hour: the tick that follows counts no more than the cap.
  Clock.Elapsed += 3600 * 1000;
  Tick(true);
  // A late tick counts at most MaxCountedSpanMs / 1000 seconds however long the gap was.
  const int32_t Cap = static_cast<int32_t>(MaxCountedSpanMs / 1000);
  EXPECT_EQ(State.SessionSeconds, 10 + 2 + Cap);
  Tick(true);
  Tick(false);
  // The file receives 10 start seconds, 2 ticks, the capped span and 1 tick.
  EXPECT_EQ(Get(CounterFileName), "01/02/2026 10:00:00\r\n" + std::to_string(10 + 2 + Cap + 1) + "\r\n0\r\n");
}

} // namespace
