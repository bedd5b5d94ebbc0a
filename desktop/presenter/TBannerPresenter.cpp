#include "desktop/presenter/TBannerPresenter.h"

#include "desktop/presenter/TTexts.h"
#include "netmon/TNetMonitor.h"
#include "platform/TError.h"
#include "resources/TResources.h"

TBannerPresenter::TBannerPresenter(TDisplay& Display, TAccounting& Accounting, TNetMonitor& Monitor,
                                   TDialogs& Dialogs, TErrorBoundary& Boundary, TBannerPort& Port)
    : FDisplay(Display), FAccounting(Accounting), FMonitor(Monitor), FDialogs(Dialogs), FBoundary(Boundary), FPort(Port)
{
}

void TBannerPresenter::FormCreate()
{
  Guard([this] {
    FPort.SetAccountingTick(false);
    FPort.MoveBanner({FPort.BannerPlace().Left, TuckedTop()});
    FPort.SetBannerWidth(ScreenWidth());
    FAccounting.PrepareState();
    FMonitor.CaptureMIBData(true);
    FPort.SetAccountingTick(true);
    FormClick();
  });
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
  TPlace Next{Now.Left + FScale, Now.Top};
  if (ScreenWidth() - Label1Width * FScale < Next.Left)
    Next.Left = 0;
  return Next;
}

void TBannerPresenter::Timer2Timer()
{
  Guard([this] {
    TGaugeState& Activity = FDisplay.Form1.Gauge1;
    if (Activity.Progress >= 10)
      Activity.SetProgress(0);
    else
      Activity.SetProgress(Activity.Progress + 1);
    FPort.MoveBanner(MarqueeStep(FPort.BannerPlace()));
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

void TBannerPresenter::TrayHostChanged(bool Present)
{
  if (!Present && !FPort.BannerVisible())
    FPort.SetBannerVisible(true);
}

bool TBannerPresenter::Run(TCommand Command)
{
  // A box is open: its nested loop still delivers what comes from outside it (a tray menu over D-Bus), and a
  // second box would open inside the first.  The banner's own menu cannot be reached then; neither can this.
  if (FBoundary.Modal().Open() || FBoundary.Ending())
    return false;
  switch (Command) {
  case TCommand::Voirledtaildesconnexions1:
    FPort.ShowInFront(TWindowId::Form2);
    break;
  case TCommand::VoirJaugeAgrandie1:
    FPort.ShowInFront(TWindowId::Form3);
    break;
  case TCommand::VersionInfo1:
    FPort.ShowInFront(TWindowId::VerAboutBox);
    break;
  case TCommand::Unpetitcoupdemain1:
    FPort.ShowInFront(TWindowId::Form4);
    break;
  case TCommand::Rduite1:
    Rduite1Click();
    break;
  case TCommand::Aproposde1: {
    const std::string Text = AboutMessageText();
    Guard([this, &Text] { FDialogs.ShowMessage(Text); });
    break;
  }
  case TCommand::Rinitialiserlecompteur1:
    Guard([this] { FAccounting.Rinitialiserlecompteur1Click(); });
    break;
  case TCommand::Changer1:
    Guard([this] { FAccounting.Changer1Click(); });
    break;
  case TCommand::Voir1:
    Guard([this] { FAccounting.Voir1Click(); });
    break;
  case TCommand::Fixerleforfait1:
    Guard([this] { FAccounting.Fixerleforfait1Click(); });
    break;
  case TCommand::Dcrocher1:
    Guard([this] { FAccounting.Dcrocher1Click(); });
    break;
  case TCommand::Raccrocher1:
    Guard([this] { FAccounting.Raccrocher1Click(); });
    break;
  case TCommand::Quitter1:
    Guard([this] { FAccounting.Quitter1Click(); });
    break;
  }
  return true;
}

std::vector<TMenuItem> TBannerPresenter::Menu() const
{
  std::vector<TMenuItem> Items = MenuDesign();
  for (TMenuItem& Entry : Items) {
    if (Entry.Submenu)
      continue;
    if (Entry.Command == TCommand::Dcrocher1)
      Entry.Enabled = FDisplay.Form1.Dcrocher1.Enabled;
    else if (Entry.Command == TCommand::Raccrocher1)
      Entry.Enabled = FDisplay.Form1.Raccrocher1.Enabled;
    else if (Entry.Command == TCommand::Rduite1)
      Entry.Checked = FMasked;
  }
  return Items;
}

std::string TBannerPresenter::TrayTooltip() const
{
  return TrayHint;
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
