// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TBannerPresenter.h"

#include "accounting/TPlanAlerts.h"
#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "netmon/TNetMonitor.h"
#include "platform/TError.h"
#include "resources/TResources.h"

TBannerPresenter::TBannerPresenter(TDisplay& Display, TAccounting& Accounting, TNetMonitor& Monitor,
                                   TDialogs& Dialogs, TErrorBoundary& Boundary, TBannerPort& Port)
    : FDisplay(Display), FAccounting(Accounting), FMonitor(Monitor), FDialogs(Dialogs), FBoundary(Boundary), FPort(Port)
{
}

void TBannerPresenter::FormCreate(TFirstReload When)
{
  Guard([this, When] {
    // The steps run in order: tick off, banner placed and sized, state prepared, counters
    // captured, tick back on.
    FPort.SetAccountingTick(false);
    FPort.MoveBanner({FPort.BannerPlace().Left, TuckedTop()});
    FPort.SetBannerWidth(ScreenWidth());
    FAccounting.PrepareState();
    FMonitor.CaptureMIBData(true);
    FPort.SetAccountingTick(true);
    // AfterFirstShow defers the first reload to FirstShown; any other value reloads at once
    // through FormClick.
    if (When == TFirstReload::AfterFirstShow)
      FFirstReloadPending = true;
    else
      FormClick();
  });
}

void TBannerPresenter::FirstShown()
{
  // Only the deferred reload runs, and only once; later shows do nothing.
  if (!FFirstReloadPending)
    return;
  FFirstReloadPending = false;
  FormClick();
}

void TBannerPresenter::FormClick()
{
  Guard([this] { FAccounting.FormClick(); });
}

void TBannerPresenter::Timer1Timer()
{
  Guard([this] { FAccounting.Timer1Timer(); });
}

TPlace TBannerPresenter::MarqueeStep(TPlace Now) const
{
  // Moves right by FScale each tick and wraps to 0 past the point where the scaled label would
  // cross the screen's edge. With screen 1920, Label1Width 100 and scale 2: the limit is 1720, so
  // 1722 steps to 1724, which is past it and becomes 0.
  TPlace Next{Now.Left + FScale, Now.Top};
  if (ScreenWidth() - Label1Width * FScale < Next.Left)
    Next.Left = 0;
  return Next;
}

void TBannerPresenter::Timer2Timer()
{
  Guard([this] {
    // The gauge runs 0 to 10 and back to 0: eleven ticks a cycle.
    TGaugeState& Activity = FDisplay.Form1.Gauge1;
    if (Activity.Progress >= 10)
      Activity.SetProgress(0);
    else
      Activity.SetProgress(Activity.Progress + 1);
    FPort.MoveBanner(MarqueeStep(FPort.BannerPlace()));
    // The taskbar entry a left press on the icon showed is hidden again.
    if (FTray)
      FTray->SetGrandeIconeVisible(false);
  });
}

void TBannerPresenter::origineClick()
{
  FPort.MoveBanner({FPort.BannerPlace().Left, RevealedTop()});
}

void TBannerPresenter::origineMouseDown(bool Ctrl)
{
  if (Ctrl)
    FPort.ShowInFront(TWindowId::Form2);
}

void TBannerPresenter::CoolForm1MouseMove()
{
  FPort.MoveBanner({FPort.BannerPlace().Left, TuckedTop()});
}

void TBannerPresenter::Rduite1Click()
{
  if (FMasked) {
    FMasked = false;
    FPort.SetBannerVisible(true);
  } else if (FTrayHostPresent && !FTrayHostPresent()) {
    Guard([this] { FDialogs.ShowMessage(NoTrayHostText); });
  } else {
    FMasked = true;
    FPort.SetBannerVisible(false);
  }
}

void TBannerPresenter::Alertesduforfait1Click()
{
  if (FAlerts == nullptr)
    return;
  std::string Shares = AlertSharesText(FAlerts->Shares());
  if (!FDialogs.InputQuery(AlertSharesCaption, AlertSharesPrompt, Shares))
    return;
  // A text that does not read raises the French error and keeps the shares and their file as they were.
  FAlerts->SetSharesText(Shares);
}

void TBannerPresenter::TrayHostChanged(bool Present)
{
  // Losing the host while the banner is hidden shows the banner again; a present host changes
  // nothing.
  if (!Present && !FPort.BannerVisible())
    FPort.SetBannerVisible(true);
}

namespace {

// The commands that show a window, and the window each shows.
constexpr struct {
  TCommand Command;
  TWindowId Window;
} WindowCommands[] = {
    {TCommand::Voirledtaildesconnexions1, TWindowId::Form2},
    {TCommand::VoirJaugeAgrandie1, TWindowId::Form3},
    {TCommand::Historique1, TWindowId::Form5},
    {TCommand::VersionInfo1, TWindowId::VerAboutBox},
    {TCommand::Unpetitcoupdemain1, TWindowId::Form4},
};

// The commands on the counter and on dialling, and the accounting's handler each runs.
constexpr struct {
  TCommand Command;
  void (TAccounting::*Handler)();
} AccountingCommands[] = {
    {TCommand::Rinitialiserlecompteur1, &TAccounting::Rinitialiserlecompteur1Click},
    {TCommand::Changer1, &TAccounting::Changer1Click},
    {TCommand::Voir1, &TAccounting::Voir1Click},
    {TCommand::Fixerleforfait1, &TAccounting::Fixerleforfait1Click},
    {TCommand::Dcrocher1, &TAccounting::Dcrocher1Click},
    {TCommand::Raccrocher1, &TAccounting::Raccrocher1Click},
    {TCommand::Quitter1, &TAccounting::Quitter1Click},
};

} // namespace

// Answers false and runs nothing while a box is open or the run is ending. Otherwise it answers
// true, even for a command that no table or branch handles.
bool TBannerPresenter::Run(TCommand Command)
{
  // A box is open: its nested loop still delivers what comes from outside it (a tray menu over D-Bus), and a
  // second box would open inside the first.  The banner's own menu cannot be reached then; neither can this.
  if (FBoundary.Modal().Open() || FBoundary.Ending())
    return false;
  // Each table is scanned in full. Each command appears in at most one entry of the two tables, so
  // it runs at most one handler.
  for (const auto& Entry : WindowCommands)
    if (Entry.Command == Command)
      FPort.ShowInFront(Entry.Window);
  for (const auto& Entry : AccountingCommands)
    if (Entry.Command == Command)
      Guard([this, Handler = Entry.Handler] { (FAccounting.*Handler)(); });
  if (Command == TCommand::Rduite1)
    Rduite1Click();
  if (Command == TCommand::Alertesduforfait1)
    Guard([this] { Alertesduforfait1Click(); });
  if (Command == TCommand::Aproposde1) {
    const std::string Text = AboutMessageText();
    Guard([this, &Text] { FDialogs.ShowMessage(Text); });
  }
  return true;
}

const std::vector<TMenuItem>& TBannerPresenter::Menu() const
{
  // The enabled and checked flags are refreshed in place on each call, which a const method can do
  // only because FMenu is mutable. Submenu entries are skipped.
  for (TMenuItem& Entry : FMenu) {
    if (Entry.Submenu)
      continue;
    if (Entry.Command == TCommand::Dcrocher1)
      Entry.Enabled = FDisplay.Form1.Dcrocher1.Enabled;
    else if (Entry.Command == TCommand::Raccrocher1)
      Entry.Enabled = FDisplay.Form1.Raccrocher1.Enabled;
    else if (Entry.Command == TCommand::Rduite1)
      Entry.Checked = FMasked;
    else if (Entry.Command == TCommand::Alertesduforfait1)
      Entry.Enabled = FAlerts != nullptr;
  }
  return FMenu;
}

void TBannerPresenter::CreateTray(TTrayForm& Owner, TTrayApplication& Application, TTrayShell& Shell, TTrayMenu* Menu)
{
  // The old tray object is destroyed before the new one is built, so two never exist at once.
  FTray.reset();
  FTray = std::make_unique<TPiconeBarreTache>(Owner, Application, Shell);
  FShell = &Shell;
  // These track what the new tray shows: attention off and the application icon, so the next
  // RenderTray sends whatever differs.
  FShownAttention = false;
  FTray->SetMenuPop(Menu);
  FTray->SetReduireSiFin(false);
  FTray->SetPetiteIconeVisible(true);
  FTray->SetGrandeIconeVisible(false);
  FTray->SetApplicationCachee(false);
  FTray->SetHint(TrayTooltip());
  FTray->Loaded();
  FShownTrayImage = ApplicationIcon;
}

int32_t TBannerPresenter::TrayImage() const
{
  const int32_t Frame = TrayFrame();
  // A frame outside [0, TrayFrameCount) falls back to the application icon; for example, a frame
  // of TrayFrameCount itself shows ApplicationIcon.
  return Frame >= 0 && Frame < TrayFrameCount ? Frame : ApplicationIcon;
}

bool TBannerPresenter::RenderTray()
{
  // The tooltip follows the pace, which each tick and each command on the plan may change.
  if (FTray && FTray->Hint() != TrayTooltip())
    FTray->SetHint(TrayTooltip());
  // A used-up plan asks for attention until the plan is raised or the counter reset.
  if (FShell && FAccounting.PlanUsedUp() != FShownAttention) {
    // Flipping the flag keeps it equal to PlanUsedUp, so the shell is told only on a change.
    FShownAttention = !FShownAttention;
    FShell->SetNeedsAttention(FShownAttention);
  }
  const int32_t Image = TrayImage();
  // An unchanged image answers false, but the hint and the attention above are updated either way.
  if (Image == FShownTrayImage)
    return false;
  FShownTrayImage = Image;
  if (FTray) {
    // The application's own icon is used as it is; any frame is drawn into FIcon first.
    if (Image == ApplicationIcon) {
      FTray->SetIcone(FTray->Application().Icon);
    } else {
      FIcon.SetImage(Image);
      FTray->SetIcone(FIcon);
    }
  }
  return true;
}

std::string TBannerPresenter::TrayTooltip() const
{
  return PaceTooltip(FDisplay.Pace);
}

std::vector<TRect> ScaleRects(const std::vector<TRect>& Rects, int32_t Scale)
{
  std::vector<TRect> Scaled;
  Scaled.reserve(Rects.size());
  for (const TRect& Rect : Rects)
    Scaled.push_back({Rect.Left * Scale, Rect.Top * Scale, Rect.Right * Scale, Rect.Bottom * Scale});
  return Scaled;
}

std::vector<TRect> TBannerPresenter::Region() const
{
  const TResource* Found = FindResource(RegionResource);
  if (Found == nullptr)
    throw TError("Ressource introuvable : " + std::string(RegionResource));
  return ScaleRects(DecodeRegionBlock(Found->Data, Found->Size), FScale);
}
