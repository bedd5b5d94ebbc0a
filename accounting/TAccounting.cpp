// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TAccounting.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "accounting/TPace.h"
#include "accounting/TPlanAlerts.h"
#include "accounting/TSessionJournal.h"
#include "platform/CheckedInt.h"
#include "platform/Convert.h"
#include "platform/TError.h"

namespace {

const char* const PlanWarning = "Attention Dépassement Forfait !";
const char* const ReminderText =
    "Demander la réinitialisation du compteur car la date de forfait est dépassée de plus d'un mois";
const char* const ResetQuestion = "Initialiser les valeurs enregistrées";
const char* const PlanCaption = "Fixer le forfait en heures";
const char* const ResetDayCaption = "Entrer le jour de R.A.Z. du compteur";
const char* const ResetDayPrompt = "Entre 1 et 28 sinon forçage en février";
const char* const QuitRefused = "Impossible en cours de connexion";

// Write the cumulative time and the counting start as the banner shows them.
std::string FormatTotal(const TCounterState& State)
{
  return IntToStr(State.TotalH) + "h" + IntToStr(State.TotalM) + "m" + IntToStr(State.TotalS) + "s, depuis " +
         State.StartDateText;
}

// Write a whole, non-negative figure as plain decimal digits.
std::string FormatFigure(double Figure)
{
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.0f", Figure);
  return Text;
}

} // namespace

int32_t CountedSeconds(int64_t SpanMs, int64_t& CarriedMs)
{
  // A steady clock never goes back; a span below zero can only be a fault.
  const int64_t Owed = std::max<int64_t>(SpanMs, 0) + CarriedMs;
  if (Owed > MaxCountedSpanMs) {
    CarriedMs = 0;
    return static_cast<int32_t>(MaxCountedSpanMs / 1000);
  }
  const int64_t Seconds = std::max<int64_t>(Owed / 1000, 1);
  CarriedMs = std::max(Owed - Seconds * 1000, -MaxCountedAheadMs);
  return static_cast<int32_t>(Seconds);
}

TAccounting::TAccounting(TCounterState& State, TDisplay& Display, TNetMonitor& Monitor, TClock& Clock,
                         TDialogs& Dialogs, TBeep& Beep, TDialler& Dialler, TAppPort& App)
    : FState(State), FDisplay(Display), FMonitor(Monitor), FClock(Clock), FDialogs(Dialogs), FBeep(Beep),
      FDialler(Dialler), FApp(App)
{
}

void TAccounting::PrepareState()
{
  FState.IconFrame = 0;
  FState.SessionSeconds = 0;
  FState.PreviousLinkState = LinkDisconnected;
  FPreviousCountedAt.reset();
  FLastCountedAt.reset();
  FCarriedMs = 0;
}

void TAccounting::Timer1Timer()
{
  // The last counted tick stays the reference until a tick counts or finds
  // the link down: a tick that fails before either loses no second.
  FPreviousCountedAt = FLastCountedAt;
  CheckPlan();
  const double Figure = ShowThroughput();
  const bool LinkUp = TestLink();
  if (LinkUp)
    CountConnectedSecond();
  else
    EndConnection();
  ShowTimes();
  // The throughput texts keep the last connected figure; the gauge falls to 0.
  ShowGauges(LinkUp ? Figure : 0);
  if (LinkUp && FState.SessionSeconds % 60 == 0)
    UpdatePace();
  CheckAlerts();
  RaiseJournalError();
}

int64_t TAccounting::UsedSeconds() const
{
  const int64_t Shown = int64_t(FState.TotalH) * 3600 + int64_t(FState.TotalM) * 60 + FState.TotalS;
  // While connected the banner's total runs without the dead time, which the fold-in adds.
  return Shown + (FState.PreviousLinkState == LinkConnected ? SessionDeadTime : 0);
}

void TAccounting::RaiseJournalError()
{
  if (!FAlertSharesError.empty())
    throw TError(std::exchange(FAlertSharesError, std::string()));
  if (FJournal)
    if (std::optional<std::string> Error = FJournal->TakeError())
      throw TJournalError(*Error);
}

void TAccounting::CheckAlerts()
{
  if (FAlerts)
    FAlerts->Check(UsedSeconds(), FState.PlanHours);
}

void TAccounting::UpdatePace()
{
  TPaceDisplay& Shown = FDisplay.Pace;
  const std::optional<TPace> Pace =
      ComputePace(FState.StartDateText, FState.ResetDay, FState.PlanHours, UsedSeconds(), FClock.Now());
  Shown.Shown = Pace.has_value();
  Shown.Text = Pace ? PaceText(*Pace) : "";
  Shown.TermEnd = Pace ? IsoDate(Pace->TermEnd) : "";
  Shown.RunsOut = Pace && Pace->RunsOut ? IsoDate(*Pace->RunsOut) : "";
  Shown.SecondsPerDayLeft = Pace ? Pace->SecondsPerDayLeft : 0;
}

std::string TAccounting::CountLinkBytes()
{
  std::string Link;
  for (size_t i = 0; i < FMonitor.IfStats.size(); ++i) {
    const std::string& Adapter = FMonitor.sgmib.Cell(0, static_cast<int>(i) + 1);
    if (!NamesWanAdapter(Adapter))
      continue;
    if (Link.empty())
      Link = Adapter;
    FSessionRx += FMonitor.IfStats[i].InRate;
    FSessionTx += FMonitor.IfStats[i].OutRate;
  }
  return Link;
}

bool TAccounting::RecoverJournal()
{
  if (!FJournal || FJournalOpened)
    return false;
  FJournalOpened = true;
  TDateTime TermStart;
  if (!ParseCounterStart(FState.StartDateText, TermStart))
    TermStart = FClock.Now();
  const std::optional<TJournalSession> Left = FJournal->Open(TermStart);
  if (FAlerts) {
    // Bad shares are told once the reload has run; the defaults stand meanwhile.
    try {
      FAlerts->LoadShares();
    } catch (const TError& Error) {
      FAlertSharesError = Error.what();
    }
    FAlerts->Attach(FJournal);
  }
  if (!Left)
    return false;
  // A run killed during a session: fold it in now, once, by the same steps
  // as the fold-in, the journal telling whether the counter already holds it.
  FJournal->ResumeSession(*Left);
  try {
    return FoldInLeftSession(*Left);
  } catch (...) {
    // The counter file cannot take it now: the session stays in the journal for the next start.
    FJournal->Suspend();
    throw;
  }
}

bool TAccounting::FoldInLeftSession(const TJournalSession& Left)
{
  const TCounterLines Lines = ReadCounterFile();
  const int32_t Line2 = Lines.TotalSeconds.empty() ? 0 : StrToInt(Lines.TotalSeconds);
  if (Left.Intent) {
    // The fold-in had begun: the counter holds the session when it reads After.
    if (Line2 != Left.Before) {
      FJournal->EndFold();
      return false;
    }
    WriteCounterFile({Lines.StartDate, IntToStr(Left.After), Lines.PlanHours});
    FJournal->EndFold();
    return true;
  }
  if (Left.Base >= 0 && Line2 != Left.Base && Line2 != 0) {
    // The counter moved since the session began: a run whose journal failed
    // folded it in.  A counter at 0 is a reset killed before the journal
    // closed its term: the session goes on in the new term, so it is folded in.
    FJournal->EndFold();
    return false;
  }
  const int32_t Seconds = std::max(Left.Seconds, SessionDeadTime);
  const int32_t After = CheckedAdd(Line2, Seconds);
  FJournal->BeginFold(Seconds, Line2, After);
  WriteCounterFile({Lines.StartDate, IntToStr(After), Lines.PlanHours});
  FJournal->EndFold();
  return true;
}

void TAccounting::CheckPlan()
{
  TForm1Display& Form1 = FDisplay.Form1;
  if (FState.PlanHours == 0)
    return;
  if (!PlanUsedUp()) {
    Form1.Shape2.Visible = false;
  } else {
    FBeep.Beep();
    Form1.Shape2.Visible = !Form1.Shape2.Visible;
    Form1.Label1.Caption = PlanWarning;
  }
}

double TAccounting::ShowThroughput()
{
  const double Figure = SumThroughput(FMonitor.sgmib);
  FDisplay.Form2.Label1.Caption = FormatFigure(Figure);
  FDisplay.Form1.Label2.Caption = FDisplay.Form2.Label1.Caption;
  return Figure;
}

bool TAccounting::TestLink() { return FMonitor.TestInternetLink().LinkUp(); }

void TAccounting::CountConnectedSecond()
{
  TForm1Display& Form1 = FDisplay.Form1;
  FMonitor.CaptureMIBData(false);
  Form1.Raccrocher1.Enabled = true;
  Form1.Dcrocher1.Enabled = false;
  Form1.Gauge1.ForeColor = clYellow;
  Form1.Gauge1.BackColor = clRed;
  const bool Starting = FState.PreviousLinkState == LinkDisconnected;
  if (Starting) {
    FState.PreviousLinkState = LinkConnected;
    FState.SessionSeconds = CheckedAdd(FState.SessionSeconds, 10);
    FSessionRx = 0;
    FSessionTx = 0;
  }
  const std::string Link = CountLinkBytes();
  if (Starting && FJournal && FJournal->Active()) {
    // The counter's line 2 as the session starts tells a later start whether it was folded in.
    int32_t Base = -1;
    try {
      const std::string Line2 = ReadCounterFile().TotalSeconds;
      Base = Line2.empty() ? 0 : StrToInt(Line2);
    } catch (const TError&) {
    }
    FJournal->StartSession(Link, Base);
  }
  Form1.Color = clRed;
  Form1.Shape1.BrushColor = clRed;
  Form1.TrayIcon = FState.IconFrame;
  FState.IconFrame = FState.IconFrame >= 2 ? 0 : FState.IconFrame + 1;
  // A tick that came late, or after the process was stopped, counts the time
  // that really passed; ticks on time count one second each.
  const int64_t Now = FClock.ElapsedMilliseconds();
  int64_t Carried = FPreviousCountedAt ? FCarriedMs : 0;
  const int32_t Seconds = FPreviousCountedAt ? CountedSeconds(Now - *FPreviousCountedAt, Carried) : 1;
  FState.SessionSeconds = CheckedAdd(FState.SessionSeconds, Seconds);
  // Counted: from here on these seconds are the session's, whatever follows.
  FLastCountedAt = Now;
  FCarriedMs = Carried;
  for (int32_t Second = 0; Second < Seconds; ++Second)
    AdvanceShownTotal();
  if (FJournal)
    FJournal->Progress(FState.SessionSeconds, FSessionRx, FSessionTx);
}

void TAccounting::AdvanceShownTotal()
{
  FState.TotalS = CheckedAdd(FState.TotalS, 1);
  if (FState.TotalS == 60) {
    FState.TotalM = CheckedAdd(FState.TotalM, 1);
    FState.TotalS = 0;
  }
  if (FState.TotalM == 60) {
    FState.TotalH = CheckedAdd(FState.TotalH, 1);
    FState.TotalM = 0;
  }
}

void TAccounting::EndConnection()
{
  TForm1Display& Form1 = FDisplay.Form1;
  FLastCountedAt.reset();
  FMonitor.CaptureMIBData(true);
  Form1.Dcrocher1.Enabled = true;
  Form1.Raccrocher1.Enabled = false;
  Form1.Gauge1.ForeColor = clLime;
  Form1.Gauge1.BackColor = clGreen;
  Form1.Shape1.BrushColor = clGreen;
  Form1.Color = clGreen;
  Form1.TrayIcon = ApplicationIcon;
  if (FState.PreviousLinkState == LinkConnected)
    FoldIn();
}

void TAccounting::ShowTimes()
{
  TForm1Display& Form1 = FDisplay.Form1;
  const TTimeSplit Session = SplitSeconds(FState.SessionSeconds);
  FState.SessionH = Session.H;
  FState.SessionM = Session.M;
  FState.SessionS = Session.S;

  if (Form1.Color == clRed)
    Form1.Label1.Caption = FormatTotal(FState);
  if (Form1.Color == clRed)
    Form1.Label8.Caption =
        IntToStr(FState.SessionH) + "h" + IntToStr(FState.SessionM) + "m" + IntToStr(FState.SessionS) + "s";
  if (Form1.Color == clGreen)
    Form1.Label1.Caption = Trim(FormatTotal(FState));
  if (Form1.Color == clGreen)
    Form1.Label8.Caption = LinkDisconnected;
}

void TAccounting::ShowGauges(double Figure)
{
  TForm1Display& Form1 = FDisplay.Form1;
  TGaugeState& BigGauge = FDisplay.Form3.Gauge1;
  const bool Red = Form1.Shape1.BrushColor == clRed;
  if (Red)
    BigGauge.ForeColor = clRed;
  else
    Form1.Gauge1.ForeColor = clGreen;
  BigGauge.BackColor = Red ? clYellow : clOlive;
  if (BigGauge.MaxValue < Figure)
    BigGauge.SetMaxValue(CheckedRange(Figure));
  BigGauge.SetProgress(CheckedRange(Figure));
}

void TAccounting::FoldIn()
{
  const TCounterLines Lines = ReadCounterFile();
  FState.StartDateText = Lines.StartDate;
  FState.TotalSecondsText = Lines.TotalSeconds;
  FState.PlanHoursText = Lines.PlanHours;
  FState.PlanHours = StrToInt(FState.PlanHoursText);
  if (FState.TotalSecondsText.empty())
    FState.TotalSecondsText = "0";
  const int32_t Before = StrToInt(FState.TotalSecondsText);
  FState.TotalSeconds = CheckedAdd(Before, FState.SessionSeconds);
  const TTimeSplit Total = SplitSeconds(FState.TotalSeconds);
  // The journal says what the fold-in is about to do before the counter file
  // is replaced, and that it is done after: a start after a kill anywhere in
  // between counts the session once (RecoverJournal).
  if (FJournal)
    FJournal->BeginFold(FState.SessionSeconds, Before, FState.TotalSeconds);
  // The session stays open until its seconds are safely on disk, so a failed
  // rewrite is retried with the same seconds on the next disconnected tick.
  WriteCounterFile({FState.StartDateText, IntToStr(FState.TotalSeconds), FState.PlanHoursText});
  if (FJournal)
    FJournal->EndFold();
  FState.TotalH = Total.H;
  FState.TotalM = Total.M;
  FState.TotalS = Total.S;
  FState.SessionSeconds = 0;
  FState.PreviousLinkState = LinkDisconnected;
  UpdatePace();
}

void TAccounting::FoldInSession()
{
  if (FState.PreviousLinkState == LinkConnected)
    FoldIn();
}

void TAccounting::FormClick()
{
  if (CounterFileExists()) {
    const TCounterLines Lines = ReadCounterFile();
    FState.StartDateText = Lines.StartDate;
    FState.TotalSecondsText = Lines.TotalSeconds;
    FState.PlanHoursText = Lines.PlanHours;
    FState.PlanHours = StrToInt(FState.PlanHoursText);
  } else {
    const std::string Now = NowText(FClock);
    WriteCounterFile({Now, "0", "1"});
    FState.StartDateText = Now;
    FState.TotalSecondsText = "0";
    FState.PlanHoursText = "1";
    FState.PlanHours = 1;
  }
  if (RecoverJournal()) {
    const TCounterLines Lines = ReadCounterFile();
    FState.StartDateText = Lines.StartDate;
    FState.TotalSecondsText = Lines.TotalSeconds;
    FState.PlanHoursText = Lines.PlanHours;
    FState.PlanHours = StrToInt(FState.PlanHoursText);
  }

  const TTimeSplit Total = SplitSeconds(StrToInt(FState.TotalSecondsText));
  FState.TotalH = Total.H;
  FState.TotalM = Total.M;
  FState.TotalS = Total.S;

  TForm1Display& Form1 = FDisplay.Form1;
  if (Form1.Color == clRed)
    Form1.Label1.Caption = FormatTotal(FState);
  if (Form1.Color == clRed)
    Form1.Label8.Caption = "";
  if (Form1.Color == clGreen)
    Form1.Label1.Caption = Trim(FormatTotal(FState));
  if (Form1.Color == clGreen)
    Form1.Label8.Caption = LinkDisconnected;

  FState.StartMonth = StrToInt(ExtractStartMonthText(FState.StartDateText));

  if (ResetDayFileExists())
    FState.ResetDay = StrToInt(ReadResetDayFile());
  else
    FApp.ShowHelpWindow();

  const TDateTime Today = FClock.Now();
  if (Today.Month > FState.StartMonth && Today.Day > FState.ResetDay && FState.PlanHours != 0)
    FDialogs.ShowMessage(ReminderText);

  FDisplay.Form2.Label2.Caption = IntToStr(FState.ResetDay) + "/" + IntToStr(FState.StartMonth);
  UpdatePace();
  CheckAlerts();
  RaiseJournalError();
}

void TAccounting::Rinitialiserlecompteur1Click()
{
  if (!FDialogs.Confirm(ResetQuestion))
    return;
  // Refuse a plan text that does not convert before the old counter is replaced.
  const int32_t PlanHours = StrToInt(FState.PlanHoursText);
  // The rename over the old file deletes it and creates the new one in one step.
  WriteCounterFile({NowText(FClock), "0", FState.PlanHoursText});
  FState.PlanHours = PlanHours;
  // The reset closes the term: its sessions become month records and its alerts may fire again.
  if (FJournal)
    FJournal->CloseTerm(FClock.Now());
  if (FAlerts)
    FAlerts->Rearm();
  FormClick();
}

void TAccounting::Fixerleforfait1Click()
{
  const TCounterLines Before = ReadCounterFile();
  FState.PlanHoursText = Before.PlanHours;
  FState.PlanHours = StrToInt(FState.PlanHoursText);
  const std::string Prompt =
      "Le forfait est actuellement de " + FState.PlanHoursText + " heures. Entrer la nouvelle valeur (0 pour illimité)";
  if (!FDialogs.InputQuery(PlanCaption, Prompt, FState.PlanHoursText))
    return;
  FState.PlanHours = StrToInt(FState.PlanHoursText);
  // Lines 1 and 2 are read again: a fold-in may have run while the box was open.
  const TCounterLines Now = ReadCounterFile();
  WriteCounterFile({Now.StartDate, Now.TotalSeconds, FState.PlanHoursText});
  // A lowered plan may cross a share at once.
  UpdatePace();
  CheckAlerts();
}

void TAccounting::Changer1Click()
{
  std::string Day = "1";
  if (FDialogs.InputQuery(ResetDayCaption, ResetDayPrompt, Day))
    WriteResetDayFile(Day);
  FormClick();
}

void TAccounting::Voir1Click()
{
  if (ResetDayFileExists())
    FDialogs.ShowMessage("La R.A.Z. du compteur est effectuée tous les " + ReadResetDayFile() + " du mois");
  else
    FApp.ShowHelpWindow();
}

void TAccounting::Dcrocher1Click() { FDialler.InternetAutodial(); }

void TAccounting::Raccrocher1Click() { FDialler.InternetAutodialHangup(); }

void TAccounting::Quitter1Click()
{
  if (FDisplay.Form1.Color == clRed) {
    FDialogs.ShowMessage(QuitRefused);
    return;
  }
  // A session whose fold-in failed is still open: it goes into the file
  // first, and while it cannot the program says so and stays.
  if (FState.PreviousLinkState == LinkConnected) {
    try {
      FoldIn();
    } catch (const TError& Error) {
      const TTimeSplit Session = SplitSeconds(FState.SessionSeconds);
      FDialogs.ShowMessage("La session de " + IntToStr(Session.H) + "h" + IntToStr(Session.M) + "m" +
                           IntToStr(Session.S) + "s n'a pas pu être ajoutée au décompte (" + Error.what() +
                           ") : le programme reste ouvert et réessaiera");
      return;
    }
  }
  FApp.ShowBanner();
  FApp.Terminate();
}
