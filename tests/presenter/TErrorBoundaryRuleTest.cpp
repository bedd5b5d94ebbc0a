// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <stdexcept>

#include "tests/presenter/TPresenterRig.h"

namespace {

TEST(ErrorBoxRule, OneBoxPerFailureTextAtATime)
{
  TErrorBoxRule Rule;
  struct TStep {
    const char* What;
    bool Close; // close Text's box rather than ask for one
    const char* Text;
    bool Admitted;
    size_t Pending;
  } Steps[] = {
      {"first failure", false, "E/S 103", true, 1},
      {"same failure again", false, "E/S 103", false, 1},
      {"another failure", false, "Débordement", true, 2},
      {"the first box closed", true, "E/S 103", false, 1},
      {"the first failure again", false, "E/S 103", true, 2},
  };
  for (const TStep& Step : Steps) {
    if (Step.Close)
      Rule.Closed(Step.Text);
    else
      EXPECT_EQ(Rule.Admit(Step.Text), Step.Admitted) << Step.What;
    EXPECT_EQ(Rule.Pending(), Step.Pending) << Step.What;
  }
}

TEST(ErrorBoxRule, TheBoundaryShowsTheErrorRendersAndTheTicksGoOn)
{
  TListErrorBox Box;
  TErrorBoundary Boundary(Box);
  int Renders = 0;
  Boundary.SetRender([&Renders] { ++Renders; });
  EXPECT_FALSE(Boundary.Run([] { throw std::runtime_error("Erreur d'E/S 5"); }));
  EXPECT_EQ(Box.Texts, std::vector<std::string>{"Erreur d'E/S 5."});
  EXPECT_EQ(Renders, 1);
  EXPECT_TRUE(Boundary.Run([] {}));
  EXPECT_EQ(Renders, 2);
  Boundary.BeginTermination();
  EXPECT_FALSE(Boundary.Run([] { FAIL(); }));
}

TEST(ModalGate, CommandsFromOutsideABoxAreRefusedWhileItIsOpenNeverASecondBoxInside)
{
  struct TCase {
    TCommand Command;
  } Cases[] = {{TCommand::Aproposde1}, {TCommand::Fixerleforfait1}, {TCommand::Voirledtaildesconnexions1},
               {TCommand::Rduite1}, {TCommand::Quitter1}};
  for (const TCase& Case : Cases) {
    TPresenterRig Rig;
    Rig.Accounting.PrepareState();
    bool Refused = false;
    // The tray's menu, over D-Bus, chooses the command while the about message is open.
    Rig.Dialogs.Then({true, "", [&] { Refused = !Rig.Presenter.Run(Case.Command); }});
    TModalScope Open(Rig.Boundary.Modal());
    EXPECT_TRUE(Rig.Boundary.Modal().Open());
    EXPECT_FALSE(Rig.Presenter.Run(Case.Command)) << CommandName(Case.Command);
    EXPECT_TRUE(Rig.Dialogs.Shown.empty()) << CommandName(Case.Command);
    EXPECT_TRUE(Rig.Port.Shown.empty()) << CommandName(Case.Command);
    EXPECT_TRUE(Rig.Port.Visible) << CommandName(Case.Command);
    EXPECT_FALSE(Rig.App.Terminated) << CommandName(Case.Command);
    (void)Refused;
  }
}

TEST(ModalGate, TheSameCommandRunsOnceTheBoxIsClosedAndTicksRunInsideIt)
{
  TPresenterRig Rig;
  {
    TModalScope Open(Rig.Boundary.Modal());
    Rig.Presenter.Timer1Timer();
    Rig.Presenter.Timer2Timer();
    EXPECT_EQ(Rig.Port.Place.Left, 1);
    EXPECT_FALSE(Rig.Presenter.Run(TCommand::Aproposde1));
    {
      TModalScope Nested(Rig.Boundary.Modal());
      EXPECT_EQ(Rig.Boundary.Modal().Depth(), 2);
    }
    EXPECT_FALSE(Rig.Presenter.Run(TCommand::Aproposde1));
  }
  EXPECT_FALSE(Rig.Boundary.Modal().Open());
  EXPECT_TRUE(Rig.Presenter.Run(TCommand::Aproposde1));
  EXPECT_EQ(Rig.Dialogs.Shown.size(), 1u);
}

} // namespace
