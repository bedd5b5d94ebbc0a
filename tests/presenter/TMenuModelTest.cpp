// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounting/TPlanAlerts.h"
#include "desktop/presenter/TMenuModel.h"
#include "desktop/presenter/TTexts.h"
#include "tests/presenter/TPresenterRig.h"

namespace {

// One expected menu row: Parent is empty for a top-level entry and otherwise names the submenu
// entry holding it, and Submenu marks an entry that only holds children.
struct TExpectedItem {
  const char* Name;
  const char* Caption;
  const char* Parent;
  bool Submenu;
};

TEST(MenuModel, ItemsInTheirOrderWithTheirCaptionsAndTheSubmenu)
{
  // Rows follow the order of MenuDesign's vector, so a child must sit right after its holder; here
  // JourdeRAZ1 is the one submenu and Changer1 and Voir1 are its children.
  const TExpectedItem Expected[] = {
      {"Voirledtaildesconnexions1", "Voir le détail des connexions", "", false},
      {"VoirJaugeAgrandie1", "Voir Jauge Agrandie", "", false},
      {"Historique1", "Historique", "", false},
      {"Rinitialiserlecompteur1", "Réinitialiser le compteur", "", false},
      {"JourdeRAZ1", "Jour de R.A.Z.", "", true},
      {"Changer1", "Changer", "JourdeRAZ1", false},
      {"Voir1", "Voir", "JourdeRAZ1", false},
      {"Fixerleforfait1", "Fixer le forfait", "", false},
      {"Alertesduforfait1", "Alertes du forfait…", "", false},
      {"Rduite1", "Masquer", "", false},
      {"Aproposde1", "A propos de ...", "", false},
      {"VersionInfo1", "Version Info", "", false},
      {"Unpetitcoupdemain1", "Un petit coup de main", "", false},
      {"Dcrocher1", "Décrocher", "", false},
      {"Raccrocher1", "Raccrocher", "", false},
      {"Quitter1", "Quitter", "", false},
  };
  const std::vector<TMenuItem>& Items = MenuDesign();
  // Asserting the count first keeps the loop from indexing Expected past its end when the design
  // grows or shrinks.
  ASSERT_EQ(Items.size(), std::size(Expected));
  for (size_t I = 0; I < Items.size(); ++I) {
    EXPECT_EQ(Items[I].Name, Expected[I].Name) << I;
    EXPECT_EQ(Items[I].Caption, Expected[I].Caption) << I;
    EXPECT_EQ(Items[I].Parent, Expected[I].Parent) << I;
    EXPECT_EQ(Items[I].Submenu, Expected[I].Submenu) << I;
    EXPECT_TRUE(Items[I].Enabled) << I;
    EXPECT_FALSE(Items[I].Checked) << I;
    // Rduite1, captioned "Masquer", is the only checkable entry; every other entry must report
    // false.
    EXPECT_EQ(Items[I].Checkable, Items[I].Name == "Rduite1") << I;
    // A submenu holder carries no command, so the round trip of name to command and back is
    // checked on leaf entries only.
    if (!Items[I].Submenu) {
      EXPECT_EQ(CommandName(Items[I].Command), Items[I].Name) << I;
      TCommand Command{};
      ASSERT_TRUE(CommandByName(Items[I].Name, Command));
      EXPECT_EQ(Command, Items[I].Command);
    }
  }
  TCommand Command{};
  // The holder's name finds no command, just like an unknown name.
  EXPECT_FALSE(CommandByName("JourdeRAZ1", Command));
  EXPECT_FALSE(CommandByName("Nothing1", Command));
}

TEST(MenuModel, DialAndHangUpFollowTheLinkAndMasquerCarriesItsMark)
{
  TPresenterRig Rig;
  struct TCase {
    bool Up;
    bool Dcrocher;
    bool Raccrocher;
  } Cases[] = {{false, true, false}, {true, false, true}};
  for (const TCase& Case : Cases) {
    // The presenter takes the enabled state of these two entries from the display's Form1 items,
    // so the two cases set them opposite: link down, then link up.
    Rig.Display.Form1.Dcrocher1.Enabled = !Case.Up;
    Rig.Display.Form1.Raccrocher1.Enabled = Case.Up;
    // Menu() is read again after each change so the items reflect the display as it now stands.
    const std::vector<TMenuItem> Items = Rig.Presenter.Menu();
    EXPECT_EQ(FindMenuItem(Items, "Dcrocher1")->Enabled, Case.Dcrocher);
    EXPECT_EQ(FindMenuItem(Items, "Raccrocher1")->Enabled, Case.Raccrocher);
    EXPECT_TRUE(FindMenuItem(Items, "Quitter1")->Enabled);
  }
  EXPECT_FALSE(FindMenuItem(Rig.Presenter.Menu(), "Rduite1")->Checked);
  // Running Rduite1 sets its mark, and the next Menu() call reports it as Checked.
  ASSERT_TRUE(Rig.Presenter.Run(TCommand::Rduite1));
  EXPECT_TRUE(FindMenuItem(Rig.Presenter.Menu(), "Rduite1")->Checked);
}

TEST(MenuModel, EachCommandReachesItsWindowOrItsHandler)
{
  struct TCase {
    TCommand Command;
    std::vector<TWindowId> Shown;
    const char* Dialog; // kind of the box the command opens, or nullptr
  } Cases[] = {
      {TCommand::Voirledtaildesconnexions1, {TWindowId::Form2}, nullptr},
      {TCommand::VoirJaugeAgrandie1, {TWindowId::Form3}, nullptr},
      {TCommand::Historique1, {TWindowId::Form5}, nullptr},
      {TCommand::VersionInfo1, {TWindowId::VerAboutBox}, nullptr},
      {TCommand::Unpetitcoupdemain1, {TWindowId::Form4}, nullptr},
      {TCommand::Aproposde1, {}, "message"},
      {TCommand::Rinitialiserlecompteur1, {}, "confirm"},
      {TCommand::Changer1, {}, "input"},
      {TCommand::Fixerleforfait1, {}, "input"},
      {TCommand::Alertesduforfait1, {}, "input"},
  };
  for (const TCase& Case : Cases) {
    // A fresh rig for each case keeps windows, dialogs and stored files from one command out of
    // the next.
    TPresenterRig Rig;
    TPlanAlerts Alerts{Rig.Notifier};
    // Without plan alerts, Alertesduforfait1 opens nothing (see the last test below), so its input
    // case would fail.
    Rig.Presenter.SetPlanAlerts(&Alerts);
    Rig.Presenter.FormCreate();
    // FormCreate may already record windows or dialogs, so the records are cleared after it.
    Rig.Dialogs.Shown.clear();
    Rig.Port.Shown.clear();
    // Queue a declined answer with empty text, so input and confirm boxes close without changing
    // any state.
    Rig.Dialogs.Then({false, "", {}});
    EXPECT_TRUE(Rig.Presenter.Run(Case.Command)) << CommandName(Case.Command);
    EXPECT_EQ(Rig.Port.Shown, Case.Shown) << CommandName(Case.Command);
    if (Case.Dialog == nullptr) {
      EXPECT_TRUE(Rig.Dialogs.Shown.empty()) << CommandName(Case.Command);
    } else {
      ASSERT_FALSE(Rig.Dialogs.Shown.empty()) << CommandName(Case.Command);
      // Only the first box's kind is compared; later boxes, if any, are not checked here.
      EXPECT_EQ(Rig.Dialogs.Shown[0].Kind, Case.Dialog) << CommandName(Case.Command);
    }
  }
  TPresenterRig Rig;
  // Quitter1 is kept out of the table because it ends the application instead of showing anything.
  Rig.Presenter.Run(TCommand::Quitter1);
  EXPECT_TRUE(Rig.App.Terminated);
}

// Answer the first line of the file Name, or "<missing>".
std::string FirstLine(const std::string& Name)
{
  std::ifstream In(Name);
  std::string Line;
  // A missing file and an empty file both answer "<missing>", since getline fails on either; a
  // file holding only "\r\n" answers "".
  if (!In || !std::getline(In, Line))
    return "<missing>";
  // Files here are written with "\r\n" endings and getline drops only the '\n'.
  if (!Line.empty() && Line.back() == '\r')
    Line.pop_back();
  return Line;
}

TEST(MenuModel, AlertSharesQueryStartsFromTheSharesInUseAndKeepsOnlyTextsThatRead)
{
  // Traced cases: no file offers "80,95"; accepting "50, 90,50" stores "50,90" and shares {50,90};
  // declining leaves no file; "80;95", "120" and "8O" raise one error and keep the previous
  // shares.
  struct TCase {
    const char* Stored;  // the shares file before, or nullptr for none
    bool Accept;
    const char* Typed;
    const char* Offered; // what the query starts with
    const char* File;    // the file's line afterwards
    std::vector<int> Shares;
    bool Error;
  } Cases[] = {
      {nullptr, true, "50, 90,50", "80,95", "50,90", {50, 90}, false},
      {"70", true, "", "70", "", {}, false},
      {nullptr, false, "10", "80,95", "<missing>", {80, 95}, false},
      {"60,99", true, "80;95", "60,99", "60,99", {60, 99}, true},
      {nullptr, true, "120", "80,95", "<missing>", {80, 95}, true},
      {nullptr, true, "8O", "80,95", "<missing>", {80, 95}, true},
  };
  for (const TCase& Case : Cases) {
    TPresenterRig Rig;
    if (Case.Stored != nullptr)
      std::ofstream(AlertSharesFileName) << Case.Stored << "\r\n";
    TPlanAlerts Alerts{Rig.Notifier};
    Alerts.LoadShares();
    Rig.Presenter.SetPlanAlerts(&Alerts);
    EXPECT_TRUE(FindMenuItem(Rig.Presenter.Menu(), "Alertesduforfait1")->Enabled);
    Rig.Dialogs.Then({Case.Accept, Case.Typed, {}});
    ASSERT_TRUE(Rig.Presenter.Run(TCommand::Alertesduforfait1)) << Case.Typed;
    ASSERT_EQ(Rig.Dialogs.Shown.size(), 1u) << Case.Typed;
    EXPECT_EQ(Rig.Dialogs.Shown[0].Caption, AlertSharesCaption);
    EXPECT_EQ(Rig.Dialogs.Shown[0].Initial, Case.Offered) << Case.Typed;
    EXPECT_EQ(FirstLine(AlertSharesFileName), Case.File) << Case.Typed;
    EXPECT_EQ(Alerts.Shares(), Case.Shares) << Case.Typed;
    if (Case.Error) {
      ASSERT_EQ(Rig.Box.Texts.size(), 1u) << Case.Typed;
      // The error text quotes the typed input between French guillemets.
      EXPECT_NE(Rig.Box.Texts[0].find(std::string("« ") + Case.Typed + " » ne conviennent pas"), std::string::npos)
          << Rig.Box.Texts[0];
    } else {
      EXPECT_TRUE(Rig.Box.Texts.empty()) << Case.Typed;
    }
    // Removing the file lets the next case start with no stored shares.
    std::filesystem::remove(AlertSharesFileName);
  }
  // Without plan alerts the entry is there but disabled, and its command opens nothing.
  TPresenterRig Rig;
  EXPECT_FALSE(FindMenuItem(Rig.Presenter.Menu(), "Alertesduforfait1")->Enabled);
  // Run still reports the command handled even though no box opens.
  EXPECT_TRUE(Rig.Presenter.Run(TCommand::Alertesduforfait1));
  EXPECT_TRUE(Rig.Dialogs.Shown.empty());
}

TEST(MenuModel, AboutMessageIsTheElevenLinesOfPart34)
{
  TPresenterRig Rig;
  Rig.Presenter.Run(TCommand::Aproposde1);
  ASSERT_EQ(Rig.Dialogs.Shown.size(), 1u);
  const std::string& Text = Rig.Dialogs.Shown[0].Text;
  // The blank CRLF line must separate the delay note from the "what's new" paragraph.
  EXPECT_NE(Text.find("(temps mort arbitraire = 10 Secondes)\r\n\r\nQuoi de neuf dans cette version"), std::string::npos);
  EXPECT_TRUE(Text.ends_with("- Jauge agrandie de visualisation débit (visible de loin)")) << Text;
}

} // namespace
