// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon with no window system: the tray component's rules and the banner's use of it, in tables.
#include <gtest/gtest.h>

#include "accounting/TCounterStore.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "platform/Cp1252.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TTrayIcon.h"
#include "platform/TError.h"
#include "tests/presenter/TPresenterRig.h"

namespace {

using TCalls = std::vector<std::string>;

// What a renderer would carry to the shell, as text: the icon calls with the image they name, the taskbar
// commands, the cursor reads, the form's visibility, the menu's popups, the handlers the component chains to.
struct TTrayRecorder : TTrayShell, TTrayForm, TTrayMenu {
  bool Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data) override
  {
    static const char* const Names[] = {"add", "modify", "delete"};
    Calls.push_back(std::string(Message < 3 ? Names[Message] : "?") + " image " + std::to_string(TIcon::ImageOf(Data.hIcon)) +
                    " tip " + std::string(Data.szTip));
    Records.push_back(Data);
    return true;
  }
  bool ShowWindow(uint32_t Handle, int32_t Command) override
  {
    Calls.push_back((Command == SW_SHOW ? "show entry " : "hide entry ") + std::to_string(Handle));
    return true;
  }
  TPoint GetCursorPos() override
  {
    Calls.push_back("cursor");
    return {640, 2};
  }
  bool Visible() const override { return Shown; }
  void SetVisible(bool Value) override
  {
    Calls.push_back(Value ? "form shown" : "form hidden");
    Shown = Value;
  }
  void Popup(int32_t X, int32_t Y) override { Calls.push_back("menu at " + std::to_string(X) + "," + std::to_string(Y)); }
  void SetNeedsAttention(bool Attention) override { Calls.push_back(Attention ? "attention" : "no attention"); }

  TCalls Calls;
  std::vector<TNotifyIconData> Records;
  bool Shown = true;
};

// The component over the recorder, as the banner builds it, with the application icon as image 7.
struct TTrayRig {
  TTrayRig()
  {
    Application.Handle = 42;
    Application.Icon.SetImage(7);
    Application.MainForm = &Shell;
    Shell.OnClose = [this](void*, TCloseAction& Action) {
      Shell.Calls.push_back("own close");
      Action = OwnAction;
    };
    Application.OnActivate = [this](void*) { Shell.Calls.push_back("own activate"); };
    Tray = std::make_unique<TPiconeBarreTache>(Shell, Application, Shell);
    Tray->SetMenuPop(&Shell);
    Tray->SetHint("Tavrelo");
  }
  // Deliver the press LParam as the shell would; answer the calls it made.
  TCalls Press(int32_t LParam)
  {
    Shell.Calls.clear();
    TMessage Message{TrayCallbackMessage, 1, LParam, -1};
    EXPECT_TRUE(TPourHandle::Dispatch(Tray->IconData().hWnd, Message));
    EXPECT_EQ(Message.Result, 0);
    return Shell.Calls;
  }

  TTrayRecorder Shell;
  TTrayApplication Application;
  TCloseAction OwnAction = 2;
  std::unique_ptr<TPiconeBarreTache> Tray;
};

TEST(TrayPresenter, EachPressDoesWhatThePartSaysAndNothingElse)
{
  const struct {
    const char* What;
    int32_t LParam;
    bool Menu;
    bool FormShown;
    TCalls Calls;
  } Cases[] = {
      {"right press opens the menu at the pointer", WM_RBUTTONDOWN, true, true, {"cursor", "menu at 640,2"}},
      {"right press without a menu reads the pointer only", WM_RBUTTONDOWN, false, true, {"cursor"}},
      {"left press over a hidden banner shows it and the entry", WM_LBUTTONDOWN, true, false, {"form shown", "show entry 42"}},
      {"left press over a shown banner shows it again and the entry", WM_LBUTTONDOWN, true, true, {"form shown", "show entry 42"}},
      {"mouse move", 512, true, true, {}},
      {"left release", 514, true, true, {}},
      {"left double click", 515, true, true, {}},
      {"right release", 517, true, true, {}},
      {"right double click", 518, true, true, {}},
      {"middle press", 519, true, true, {}},
  };
  for (const auto& Case : Cases) {
    TTrayRig Rig;
    Rig.Tray->Loaded();
    Rig.Tray->SetMenuPop(Case.Menu ? &Rig.Shell : nullptr);
    Rig.Shell.Shown = Case.FormShown;
    EXPECT_EQ(Rig.Press(Case.LParam), Case.Calls) << Case.What;
    EXPECT_TRUE(Rig.Shell.Shown) << Case.What;
  }
}

TEST(TrayPresenter, PetiteIconeVisibleReachesTheShellOnlyOnChangesAfterLoaded)
{
  const struct {
    const char* What;
    std::vector<bool> Before; // values set before Loaded
    std::vector<bool> After;  // values set after
    TCalls Calls;
    bool Added;
  } Cases[] = {
      {"shown at load", {true}, {}, {"add image 7 tip Tavrelo"}, true},
      {"hidden at load", {true, false}, {}, {}, false},
      {"same value twice", {true}, {true, true}, {"add image 7 tip Tavrelo"}, true},
      {"hidden then shown", {true}, {false, false, true}, {"add image 7 tip Tavrelo", "delete image 7 tip Tavrelo", "add image 7 tip Tavrelo"}, true},
      {"shown later", {false}, {true}, {"add image 7 tip Tavrelo"}, true},
  };
  for (const auto& Case : Cases) {
    TTrayRig Rig;
    for (bool Value : Case.Before)
      Rig.Tray->SetPetiteIconeVisible(Value);
    Rig.Tray->Loaded();
    for (bool Value : Case.After)
      Rig.Tray->SetPetiteIconeVisible(Value);
    EXPECT_EQ(Rig.Shell.Calls, Case.Calls) << Case.What;
    EXPECT_EQ(Rig.Tray->IconAdded(), Case.Added) << Case.What;
    for (const TNotifyIconData& Data : Rig.Shell.Records) {
      EXPECT_EQ(Data.cbSize, 88u) << Case.What;
      EXPECT_EQ(Data.uID, 1u) << Case.What;
      EXPECT_EQ(Data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP) << Case.What;
      EXPECT_EQ(Data.uCallbackMessage, 1124u) << Case.What;
      EXPECT_EQ(Data.hWnd, Rig.Tray->PourHandle().Handle()) << Case.What;
    }
    const bool Added = Rig.Tray->IconAdded();
    Rig.Shell.Calls.clear();
    Rig.Tray.reset();
    EXPECT_EQ(Rig.Shell.Calls, Added ? TCalls{"delete image 7 tip Tavrelo"} : TCalls{}) << Case.What;
  }
}

TEST(TrayPresenter, CloseAndActivationRunTheOwnHandlerFirst)
{
  const struct {
    bool ReduireSiFin;
    bool GrandeIconeVisible;
    TCalls Close;
    TCloseAction Action;
    TCalls Activate;
  } Cases[] = {
      {false, false, {"own close"}, 2, {"own activate", "hide entry 42"}},
      {false, true, {"own close"}, 2, {"own activate"}},
      {true, false, {"own close", "hide entry 42", "form hidden"}, caNone, {"own activate", "hide entry 42"}},
      {true, true, {"own close", "hide entry 42", "form hidden"}, caNone, {"own activate"}},
  };
  for (const auto& Case : Cases) {
    TTrayRig Rig;
    Rig.Tray->SetReduireSiFin(Case.ReduireSiFin);
    Rig.Tray->SetGrandeIconeVisible(Case.GrandeIconeVisible);
    Rig.Shell.Calls.clear();
    TCloseAction Action = 1;
    Rig.Shell.OnClose(&Rig.Shell, Action);
    EXPECT_EQ(Rig.Shell.Calls, Case.Close) << Case.ReduireSiFin;
    EXPECT_EQ(Action, Case.Action) << Case.ReduireSiFin;
    Rig.Shell.Calls.clear();
    Rig.Application.OnActivate(nullptr);
    EXPECT_EQ(Rig.Shell.Calls, Case.Activate) << Case.GrandeIconeVisible;
    // Destroyed, the component gives the handlers back.
    Rig.Tray.reset();
    Rig.Shell.Calls.clear();
    Rig.Shell.OnClose(&Rig.Shell, Action);
    Rig.Application.OnActivate(nullptr);
    EXPECT_EQ(Rig.Shell.Calls, (TCalls{"own close", "own activate"}));
  }
}

TEST(TrayPresenter, HintFitsIn63BytesOfWindows1252)
{
  // A hint and what reaches the shell; a refused hint is recorded but leaves the shown tooltip as it was.
  const std::pair<std::string, TCalls> Cases[] = {
      {"", {"modify image 7 tip "}},
      {std::string(63, 'x'), {"modify image 7 tip " + std::string(63, 'x')}},
      {"Tavrelo, connecté", {"modify image 7 tip Tavrelo, connect\xE9"}},
      {std::string(64, 'x'), {}},
  };
  for (const auto& [Hint, Calls] : Cases) {
    TTrayRig Rig;
    Rig.Tray->SetPetiteIconeVisible(true);
    Rig.Tray->Loaded();
    Rig.Shell.Calls.clear();
    if (Calls.empty())
      EXPECT_THROW(Rig.Tray->SetHint(Hint), TRangeError);
    else
      Rig.Tray->SetHint(Hint);
    EXPECT_EQ(Rig.Shell.Calls, Calls) << Hint;
    EXPECT_EQ(Rig.Tray->Hint(), Hint);
    if (Calls.empty()) {
      EXPECT_EQ(std::string(Rig.Tray->IconData().szTip), "Tavrelo");
    }
  }
}

// The banner's tray, built by its presenter over the recorder.
struct TBannerTrayRig : TPresenterRig {
  TBannerTrayRig()
  {
    Application.Handle = 42;
    Application.Icon.SetImage(ApplicationIcon);
    // The banner becomes the main form once built: the stored ApplicationCachee false finds none.
    Presenter.CreateTray(Shell, Application, Shell, &Shell);
    Application.MainForm = &Shell;
  }
  // Destroy the component before what it calls.
  ~TBannerTrayRig() { Presenter.DestroyTray(); }
  TTrayRecorder Shell;
  TTrayApplication Application;
};

TEST(TrayPresenter, TheBannerAppliesTheStoredValuesThenLoads)
{
  TBannerTrayRig Rig;
  // GrandeIconeVisible false hides the entry at once; the icon comes at Loaded with the application icon.
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"hide entry 42", "add image -1 tip " + std::string(TrayHint)}));
  TPiconeBarreTache& Tray = *Rig.Presenter.Tray();
  EXPECT_EQ(Tray.MenuPop(), &Rig.Shell);
  EXPECT_FALSE(Tray.ReduireSiFin());
  EXPECT_TRUE(Tray.PetiteIconeVisible());
  EXPECT_FALSE(Tray.GrandeIconeVisible());
  EXPECT_FALSE(Tray.ApplicationCachee());
  // Every marquee tick hides the entry again, changed or not.
  Rig.Shell.Calls.clear();
  Rig.Presenter.Timer2Timer();
  Rig.Presenter.Timer2Timer();
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"hide entry 42", "hide entry 42"}));
  // Destroyed with the banner, the icon goes.
  Rig.Shell.Calls.clear();
  Rig.Presenter.DestroyTray();
  EXPECT_EQ(Rig.Presenter.Tray(), nullptr);
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"delete image -1 tip " + std::string(TrayHint)}));
}

TEST(TrayPresenter, EachConnectedTickShowsTheNextFrameAndTheApplicationIconAfter)
{
  TBannerTrayRig Rig;
  // An unlimited plan has no pace: the tooltip stays the plain hint and only the frames change.
  WriteCounterFile({"05/03/2026 21:07:45", "0", "0"});
  Rig.Presenter.FormCreate();
  Rig.IpHelper.IfRows = {MakeIfRow(2, "wan0", {0, 1, 2, 3, 4, 5}, 1000, 2000)};
  const std::string Tip = " tip " + std::string(TrayHint);
  const struct {
    bool Connected;
    int32_t Image;
    TCalls Calls; // what one tick and the render after it carry to the shell
  } Ticks[] = {
      {true, ApplicationIcon, {}}, // the link test reads the grid the previous tick left
      {true, 0, {"modify image 0" + Tip}},
      {true, 1, {"modify image 1" + Tip}},
      {true, 2, {"modify image 2" + Tip}},
      {true, 0, {"modify image 0" + Tip}},
      {false, ApplicationIcon, {"modify image -1" + Tip}},
      {false, ApplicationIcon, {}},
  };
  for (const auto& Tick : Ticks) {
    Rig.Connected.Connected = Tick.Connected;
    Rig.Clock.Elapsed += 1000;
    Rig.Shell.Calls.clear();
    Rig.Presenter.Timer1Timer();
    const bool Changed = Rig.Presenter.RenderTray();
    EXPECT_EQ(Rig.Presenter.TrayImage(), Tick.Image);
    EXPECT_EQ(Changed, !Tick.Calls.empty());
    EXPECT_EQ(Rig.Shell.Calls, Tick.Calls) << Tick.Image;
    EXPECT_EQ(Rig.Presenter.RenderTray(), false);
  }
  EXPECT_EQ(Rig.Box.Texts, std::vector<std::string>{});
}

TEST(TrayPresenter, TheTooltipFollowsThePaceAndAnUnlimitedPlanGivesThePlainHint)
{
  TBannerTrayRig Rig;
  Rig.Clock.Time = {2026, 12, 13, 10, 0, 0};
  WriteCounterFile({"05/12/2026 10:00:00", std::to_string(20 * 3600), "50"});
  Rig.Presenter.FormCreate();
  ASSERT_TRUE(Rig.Display.Pace.Shown);
  const std::string Paced = PaceTooltip(Rig.Display.Pace);
  ASSERT_NE(Paced, TrayHint);
  Rig.Shell.Calls.clear();
  EXPECT_FALSE(Rig.Presenter.RenderTray()) << "the image did not change";
  // The icon record carries the tooltip in the ANSI code page.
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"modify image -1 tip " + Utf8ToCp1252(Paced)}));
  EXPECT_EQ(Rig.Presenter.Tray()->Hint(), Paced);
  Rig.Shell.Calls.clear();
  Rig.Presenter.RenderTray();
  EXPECT_EQ(Rig.Shell.Calls, TCalls{}) << "an unchanged tooltip makes no call";

  Rig.Dialogs.Then({true, "0", {}});
  ASSERT_TRUE(Rig.Presenter.Run(TCommand::Fixerleforfait1));
  Rig.Presenter.RenderTray();
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"modify image -1 tip " + std::string(TrayHint)}));
}

TEST(TrayPresenter, AUsedUpPlanAsksForAttentionUntilThePlanIsRaised)
{
  TBannerTrayRig Rig;
  Rig.Clock.Time = {2026, 12, 13, 10, 0, 0};
  WriteCounterFile({"05/12/2026 10:00:00", std::to_string(49 * 3600 + 3599), "50"});
  Rig.Presenter.FormCreate();
  Rig.Presenter.RenderTray();
  Rig.Shell.Calls.clear();
  // The second that uses the plan up, then more seconds: one call, when it changes.
  Rig.IpHelper.IfRows = {MakeIfRow(2, "wan0", {0, 1, 2, 3, 4, 5}, 1000, 2000)};
  Rig.Connected.Connected = true;
  std::vector<bool> Asked;
  for (int I = 0; I < 4; ++I) {
    Rig.Clock.Elapsed += 1000;
    Rig.Presenter.Timer1Timer();
    Rig.Presenter.RenderTray();
    Asked.push_back(std::count(Rig.Shell.Calls.begin(), Rig.Shell.Calls.end(), "attention") == 1);
  }
  // The first tick finds the link down; the second counts the plan's last second.
  EXPECT_EQ(Asked, (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(std::count(Rig.Shell.Calls.begin(), Rig.Shell.Calls.end(), "attention"), 1);
  // A plan raised past what is used: the icon no longer asks.
  Rig.Shell.Calls.clear();
  Rig.Dialogs.Then({true, "60", {}});
  ASSERT_TRUE(Rig.Presenter.Run(TCommand::Fixerleforfait1));
  Rig.Presenter.RenderTray();
  EXPECT_EQ(std::count(Rig.Shell.Calls.begin(), Rig.Shell.Calls.end(), "no attention"), 1);
}

TEST(TrayPresenter, ALeftPressShowsTheBannerTheMenuCommandHid)
{
  TBannerTrayRig Rig;
  Rig.Presenter.Run(TCommand::Rduite1);
  ASSERT_FALSE(Rig.Port.Visible);
  // The renderer's form is the banner: here the recorder stands for both.
  Rig.Shell.Shown = false;
  Rig.Shell.Calls.clear();
  TMessage Press{TrayCallbackMessage, 1, static_cast<int32_t>(WM_LBUTTONDOWN), 0};
  ASSERT_TRUE(TPourHandle::Dispatch(Rig.Presenter.Tray()->IconData().hWnd, Press));
  EXPECT_EQ(Rig.Shell.Calls, (TCalls{"form shown", "show entry 42"}));
  // The mark stays until "Masquer" is chosen again, which then only removes it.
  EXPECT_TRUE(Rig.Presenter.Masked());
}

} // namespace
