// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest-spi.h>
#include <optional>

#include "tests/accounting/TAccountingFixture.h"

namespace {

using TCommandsTest = TAccountingFixture;

// Start is the start date written into counter files. Now is the start date a reset or a file
// creation is expected to write.
const std::string Start = "01/02/2026 10:00:00";
const std::string Now = "05/03/2026 21:07:45";
const char* const PlanCaption = "Fixer le forfait en heures";

// Builds the expected prompt text of the plan box for the plan value Plan.
std::string PlanPrompt(const std::string& Plan)
{
  return "Le forfait est actuellement de " + Plan + " heures. Entrer la nouvelle valeur (0 pour illimité)";
}

// The prompt and its initial value come from line three of the file ("5"), not from
// State.PlanHoursText ("99"). Only line three is rewritten. After the write, both PlanHoursText
// and PlanHours take the new value. Label1 keeps its "?" because the command does no reload.
TEST_F(TCommandsTest, SetThePlanAsksWithTheCurrentPlanAndRewritesLineThree)
{
  PutCounter(Start, "100", "5");
  State.PlanHoursText = "99";
  Dialogs.Then({true, "12", nullptr});
  Accounting.Fixerleforfait1Click();
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, "input");
  EXPECT_EQ(Dialogs.Shown[0].Caption, PlanCaption);
  EXPECT_EQ(Dialogs.Shown[0].Text, PlanPrompt("5"));
  EXPECT_EQ(Dialogs.Shown[0].Initial, "5");
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n100\r\n12\r\n");
  EXPECT_EQ(State.PlanHoursText, "12");
  EXPECT_EQ(State.PlanHours, 12);
  EXPECT_EQ(Display.Form1.Label1.Caption, "?") << "the plan command does not reload";
}

TEST_F(TCommandsTest, SetThePlanCancelledOrRefused)
{
  struct TCase {
    std::string Name;
    std::optional<std::string> Counter;
    std::optional<TDialogAnswer> Answer;
    std::string Error;
    size_t Dialogs;
    std::string PlanText;
    int32_t PlanHours;
  };
  const std::string File = Start + "\r\n100\r\n5\r\n";
  // The plan is read from the file before the box opens. That is why a cancel leaves PlanHours at
  // 5, not 42. A bad line three fails before any box is shown, yet its text is already in
  // PlanHoursText. A typed non-integer is stored as text while PlanHours keeps the value read from
  // the file.
  const TCase Cases[] = {
      {"cancelled", File, TDialogAnswer{false, "", nullptr}, "", 1, "5", 5},
      {"typed text not whole", File, TDialogAnswer{true, "abc", nullptr}, NotInteger("abc"), 1, "abc", 5},
      {"file missing", std::nullopt, std::nullopt, "Fichier introuvable", 0, "99", 42},
      {"line 3 not whole", Start + "\r\n100\r\nx\r\n", std::nullopt, NotInteger("x"), 0, "x", 42},
      {"line 3 missing", Start + "\r\n100\r\n", std::nullopt, NotInteger(""), 0, "", 42},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case starts from its own file and a known state. An answer is scripted only where a box
    // is expected, because an unscripted box fails the test.
    std::filesystem::remove(CounterFileName);
    if (Case.Counter)
      Put(CounterFileName, *Case.Counter);
    State.PlanHoursText = "99";
    State.PlanHours = 42;
    Dialogs.Shown.clear();
    if (Case.Answer)
      Dialogs.Then(*Case.Answer);
    EXPECT_EQ(ErrorOf([&] { Accounting.Fixerleforfait1Click(); }), Case.Error);
    EXPECT_EQ(Dialogs.Shown.size(), Case.Dialogs);
    EXPECT_EQ(State.PlanHoursText, Case.PlanText);
    EXPECT_EQ(State.PlanHours, Case.PlanHours);
    // None of these cases may touch the file: a missing one stays missing, and an existing one
    // keeps its bytes.
    EXPECT_EQ(Get(CounterFileName), Case.Counter ? *Case.Counter : "<missing>") << "the file is not rewritten";
  }
}

TEST_F(TCommandsTest, SetThePlanWritesLinesOneAndTwoBackUnchanged)
{
  // Lines one and two are copied back as they were, even when line two is empty, not a number, or
  // negative.
  for (const std::string Seconds : {"", "junk", "-40"}) {
    SCOPED_TRACE(Seconds);
    PutCounter(Start, Seconds, "5");
    Dialogs.Then({true, "0", nullptr});
    Accounting.Fixerleforfait1Click();
    EXPECT_EQ(Get(CounterFileName), Start + "\r\n" + Seconds + "\r\n0\r\n");
  }
}

TEST_F(TCommandsTest, FoldInWhileThePlanDialogIsOpenIsKept)
{
  PutCounter(Start, "100", "5");
  Accounting.FormClick();
  // The first link-up tick counts 11 seconds and each later one counts 1, so twenty ticks make a
  // 30-second session.
  Tick(true, 20);
  // The callback runs while the box is open. The link-down tick folds the session in, giving 100 +
  // 30 = 130 on line two. That 130 must survive the plan write, so lines one and two are taken
  // after the box closes.
  Dialogs.Then({true, "8", [&] { Tick(false); }});
  Accounting.Fixerleforfait1Click();
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n130\r\n8\r\n");
  EXPECT_EQ(State.PlanHours, 8);
  EXPECT_EQ(State.SessionSeconds, 0);
}

TEST_F(TCommandsTest, SetThePlanToZeroStopsTheBlinkingWhereItIs)
{
  PutCounter(Start, "7200", "1");
  Accounting.FormClick();
  // Line two holds 7200 seconds against a 1-hour plan, so each of the three link-down ticks beeps
  // once.
  Tick(false, 3);
  EXPECT_EQ(Beep.Count, 3);
  const bool Shown = Display.Form1.Shape2.Visible;
  Dialogs.Then({true, "0", nullptr});
  Accounting.Fixerleforfait1Click();
  // With plan 0 the beeps stop, and Shape2 stays at whatever visibility it had when the plan
  // changed.
  Tick(false, 3);
  EXPECT_EQ(Beep.Count, 3);
  EXPECT_EQ(Display.Form1.Shape2.Visible, Shown);
}

TEST_F(TCommandsTest, ResetStartsANewCounterAndReloads)
{
  struct TCase {
    std::string Name;
    std::optional<std::string> Counter;
    std::string PlanText;
    bool Answer;
    std::string Error;
    std::string After;
  };
  const std::string Old = Start + "\r\n5000\r\n5\r\n";
  // "Oui" writes Now, 0 seconds and the plan from State.PlanHoursText, creating the file when it
  // is missing. "Non" writes nothing. A plan text that is not a whole number raises the conversion
  // error and leaves the old file.
  const TCase Cases[] = {
      {"answered Non", Old, "5", false, "", Old},
      {"answered Oui", Old, "5", true, "", Now + "\r\n0\r\n5\r\n"},
      {"plan 0", Old, "0", true, "", Now + "\r\n0\r\n0\r\n"},
      {"file missing", std::nullopt, "3", true, "", Now + "\r\n0\r\n3\r\n"},
      {"plan text not whole", Old, "abc", true, NotInteger("abc"), Old},
      {"plan text empty", Old, "", true, NotInteger(""), Old},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::filesystem::remove(CounterFileName);
    if (Case.Counter)
      Put(CounterFileName, *Case.Counter);
    // The reset-day file is written in every case, so the final listing is always exactly these
    // two names.
    Put(ResetDayFileName, "1\r\n");
    // A fresh state leaves StartDateText empty, so a non-empty value can only come from the
    // reload.
    State = TCounterState{};
    State.PlanHoursText = Case.PlanText;
    State.PlanHours = 42;
    Dialogs.Shown.clear();
    Dialogs.Then({Case.Answer, "", nullptr});
    EXPECT_EQ(ErrorOf([&] { Accounting.Rinitialiserlecompteur1Click(); }), Case.Error);
    ASSERT_GE(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Kind, "confirm");
    EXPECT_EQ(Dialogs.Shown[0].Caption, "Confirmation");
    EXPECT_EQ(Dialogs.Shown[0].Text, "Initialiser les valeurs enregistrées");
    EXPECT_EQ(Dialogs.Shown.size(), 1u) << "no reminder after a reset";
    EXPECT_EQ(Get(CounterFileName), Case.After);
    // The reload is expected only when the user answered Oui and no error was raised.
    const bool Reset = Case.Answer && Case.Error.empty();
    EXPECT_EQ(State.StartDateText, Reset ? Now : "") << "the reload ran only after a reset";
    EXPECT_EQ(State.PlanHours, Reset ? StrToInt(Case.PlanText) : 42);
    // No temporary or extra file may be left in the directory after a reset, whether it succeeded
    // or failed.
    EXPECT_EQ(Names(), (std::vector<std::string>{CounterFileName, ResetDayFileName}));
  }
}

TEST_F(TCommandsTest, ResetDuringAConnectionKeepsTheSessionForTheNewTotal)
{
  PutCounter(Start, "5000", "5");
  Accounting.FormClick();
  // Thirty link-up ticks give 11 + 29 = 40 session seconds, which the reset below must not drop.
  Tick(true, 30);
  Dialogs.Then({true, "", nullptr});
  Accounting.Rinitialiserlecompteur1Click();
  EXPECT_EQ(State.TotalH + State.TotalM + State.TotalS, 0);
  // The shown total is zero right after the reset; the running session is not yet part of it.
  EXPECT_EQ(Display.Form1.Label1.Caption, "0h0m0s, depuis " + Now);
  EXPECT_EQ(State.SessionSeconds, 40);
  Tick(true, 5);
  Tick(false);
  // Five more seconds make 45, and the link-down tick folds all of them into the fresh total.
  EXPECT_EQ(Get(CounterFileName), Now + "\r\n45\r\n5\r\n");
  EXPECT_EQ(Display.Form1.Label1.Caption, "0h0m45s, depuis " + Now);
}

TEST_F(TCommandsTest, ChangeTheResetDayStoresTheTextAndReloads)
{
  struct TCase {
    std::string Name;
    std::optional<std::string> Before;
    TDialogAnswer Answer;
    std::string Error;
    std::string After;
    int32_t ResetDay;
    size_t Reminders;
    std::string Label2;
  };
  // The box always starts at "1", whatever is stored. Typed text is written as is, even "abc" or
  // 31. After "abc" the error stops the reload, so ResetDay stays 9 and Label2 is untouched. A
  // cancel writes nothing but still reloads. With a file present, that reload shows one extra box;
  // with no file, no file is created.
  const TCase Cases[] = {
      {"typed 12", std::nullopt, {true, "12", nullptr}, "", "12\r\n", 12, 0, "12/2"},
      {"typed 31 over 2", "2\r\n", {true, "31", nullptr}, "", "31\r\n", 31, 0, "31/2"},
      {"typed abc", "2\r\n", {true, "abc", nullptr}, NotInteger("abc"), "abc\r\n", 9, 0, "Label2"},
      {"cancelled", "2\r\n", {false, "", nullptr}, "", "2\r\n", 2, 1, "2/2"},
      {"cancelled, no file", std::nullopt, {false, "", nullptr}, "", "<missing>", 9, 0, "9/2"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Each case gets a counter file, so the reload has one to read.
    PutCounter(Start, "0", "20");
    std::filesystem::remove(ResetDayFileName);
    if (Case.Before)
      Put(ResetDayFileName, *Case.Before);
    State.ResetDay = 9;
    Display.Form2.Label2.Caption = "Label2";
    Dialogs.Shown.clear();
    Dialogs.Then(Case.Answer);
    EXPECT_EQ(ErrorOf([&] { Accounting.Changer1Click(); }), Case.Error);
    ASSERT_GE(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Kind, "input");
    EXPECT_EQ(Dialogs.Shown[0].Caption, "Entrer le jour de R.A.Z. du compteur");
    EXPECT_EQ(Dialogs.Shown[0].Text, "Entre 1 et 28 sinon forçage en février");
    EXPECT_EQ(Dialogs.Shown[0].Initial, "1");
    EXPECT_EQ(Dialogs.Shown.size(), 1 + Case.Reminders);
    EXPECT_EQ(Get(ResetDayFileName), Case.After);
    EXPECT_EQ(State.ResetDay, Case.ResetDay);
    EXPECT_EQ(Display.Form2.Label2.Caption, Case.Label2) << "the reload runs after OK and Annuler alike";
  }
}

TEST_F(TCommandsTest, ViewTheResetDayShowsTheLineAsStored)
{
  // The first line of the reset-day file is shown as stored, whether it is a number, text or
  // empty. Lines after it are ignored.
  for (const std::string Day : {"1", "abc", ""}) {
    Put(ResetDayFileName, Day + "\r\nrest\r\n");
    Dialogs.Shown.clear();
    Accounting.Voir1Click();
    ASSERT_EQ(Dialogs.Shown.size(), 1u);
    EXPECT_EQ(Dialogs.Shown[0].Kind, "message");
    EXPECT_EQ(Dialogs.Shown[0].Text, "La R.A.Z. du compteur est effectuée tous les " + Day + " du mois");
  }
  EXPECT_EQ(App.HelpShown, 0);
  std::filesystem::remove(ResetDayFileName);
  // With no reset-day file, no box is shown and help is opened instead.
  Accounting.Voir1Click();
  EXPECT_EQ(App.HelpShown, 1);
  EXPECT_EQ(Dialogs.Shown.size(), 1u);
}

TEST_F(TCommandsTest, DialAndHangUpOnlyAsk)
{
  Accounting.Dcrocher1Click();
  Accounting.Raccrocher1Click();
  // Both commands only forward a request to the dialler, in call order, and show no box.
  EXPECT_EQ(Dialler.Calls, (std::vector<std::string>{"dial", "hangup"}));
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(TCommandsTest, QuitIsRefusedWhileTheLinkIsShownUp)
{
  PutCounter(Start, "0", "0");
  struct TCase {
    std::optional<bool> Up; // no tick yet when empty
    bool Terminated;
  };
  // The cases run in order on one fixture. First comes no tick at all, then a link-up tick, then a
  // link-down tick that folds in the 11 seconds counted.
  const TCase Cases[] = {{std::nullopt, true}, {true, false}, {false, true}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Up ? (*Case.Up ? "red" : "green") : "before the first tick");
    if (Case.Up)
      Tick(*Case.Up);
    Dialogs.Shown.clear();
    // A fresh app fake, so Terminated and BannerShown reflect this case's quit alone.
    App = TFakeAppPort{};
    Accounting.Quitter1Click();
    EXPECT_EQ(App.Terminated, Case.Terminated);
    EXPECT_EQ(App.BannerShown, Case.Terminated ? 1 : 0);
    ASSERT_EQ(Dialogs.Shown.size(), Case.Terminated ? 0u : 1u);
    if (!Case.Terminated) {
      EXPECT_EQ(Dialogs.Shown[0].Text, "Impossible en cours de connexion");
    }
  }
  // The 11 seconds come from the link-down tick's fold-in; no quit attempt writes to the file.
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n11\r\n0\r\n") << "quitting writes nothing";
}

TEST_F(TCommandsTest, QuitAfterAFailedFoldInFoldsInOrStays)
{
  PutCounter(Start, "100", "0");
  Accounting.FormClick();
  // Three link-up ticks give 11 + 2 = 13 session seconds.
  Tick(true, 3);
  // The fold-in of the ended session fails: the counter file is gone.
  std::filesystem::rename(CounterFileName, "saved");
  EXPECT_EQ(ErrorOf([&] { Tick(false); }), "Fichier introuvable");
  // The link is still recorded as connected, so the next tick or quit tries the fold-in again.
  ASSERT_EQ(State.PreviousLinkState, LinkConnected) << "the session waits for its fold-in";

  // "Quitter" tries the fold-in again; it fails, so the program says so and stays.
  Dialogs.Then({true, "", nullptr});
  // The quit repeats the fold-in first. When that fails, the answer scripted above closes the
  // message box that names the error.
  Accounting.Quitter1Click();
  EXPECT_FALSE(App.Terminated) << "the session would be lost";
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, "message");
  EXPECT_EQ(Dialogs.Shown[0].Text, "La session de 0h0m13s n'a pas pu être ajoutée au décompte (Fichier introuvable) : "
                                   "le programme reste ouvert et réessaiera");
  EXPECT_EQ(State.SessionSeconds, 13);
  EXPECT_FALSE(std::filesystem::exists(CounterFileName)) << "nothing was written";

  // Once the file is back, "Quitter" folds the session in, then ends.
  std::filesystem::rename("saved", CounterFileName);
  Dialogs.Shown.clear();
  Accounting.Quitter1Click();
  EXPECT_TRUE(App.Terminated);
  EXPECT_EQ(App.BannerShown, 1);
  EXPECT_TRUE(Dialogs.Shown.empty());
  // The retried fold-in adds the kept 13 seconds: 100 + 13 = 113.
  EXPECT_EQ(Get(CounterFileName), Start + "\r\n113\r\n0\r\n");
  EXPECT_EQ(State.PreviousLinkState, LinkDisconnected);
}

TEST(TFakeDialogsTest, AnUnexpectedQuestionOrInputBoxFailsTheTest)
{
  TFakeDialogs Dialogs;
  bool Answer = true;
  // An unscripted question raises a non-fatal test failure and is answered Non.
  EXPECT_NONFATAL_FAILURE(Answer = Dialogs.Confirm("Initialiser les valeurs enregistrées"), "unexpected box");
  EXPECT_FALSE(Answer) << "an unscripted question is answered Non";
  std::string Value = "1";
  // An unscripted input box also answers false and leaves Value as it was.
  EXPECT_NONFATAL_FAILURE(Answer = Dialogs.InputQuery("Fixer le forfait", "Entrer", Value), "unexpected box");
  EXPECT_FALSE(Answer);
  EXPECT_EQ(Value, "1");
  Dialogs.Then({true, "", nullptr});
  EXPECT_TRUE(Dialogs.Confirm("scripted"));
  // Shown records all three boxes, including the two that were not scripted.
  EXPECT_EQ(Dialogs.Shown.size(), 3u);
}

} // namespace
