// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "accounting/TPlanAlerts.h"
#include "desktop/presenter/TBannerPresenter.h"
#include "tests/doubles/TAccountingRig.h"
#include "tests/doubles/TScratchDirectory.h"

// What a renderer would do, recorded: the banner's place, width, visibility, the tick and the windows shown.
class TFakeBannerPort : public TBannerPort {
public:
  TPlace BannerPlace() const override { return Place; }
  void MoveBanner(TPlace Value) override
  {
    Place = Value;
    ++Moves;
  }
  void SetBannerWidth(int32_t Value) override { Width = Value; }
  bool BannerVisible() const override { return Visible; }
  void SetBannerVisible(bool Value) override { Visible = Value; }
  void SetAccountingTick(bool Running) override { Tick.push_back(Running); }
  void ShowInFront(TWindowId Window) override { Shown.push_back(Window); }

  TPlace Place{0, 0};
  int Moves = 0;
  int32_t Width = 930;
  bool Visible = true;
  std::vector<bool> Tick;
  std::vector<TWindowId> Shown;
};

// Error box that records the texts.
class TListErrorBox : public TErrorBox {
public:
  void ShowError(const std::string& Text) override { Texts.push_back(Text); }
  std::vector<std::string> Texts;
};

// Notifier that records every alert, as the desktop's notification service would show them, in order.
class TListNotifier : public TNotifier {
public:
  void Notify(const TPlanAlert& Alert) override { Alerts.push_back(Alert); }
  std::vector<TPlanAlert> Alerts;
};

// The core over fakes in a scratch directory, and the banner's presenter over a recording port.
struct TPresenterRig : TAccountingRig {
  TPresenterRig() { Presenter.SetScreenWidth([this] { return ScreenWidth; }); }
  TScratchDirectory Dir{"presenter", true};
  TListErrorBox Box;
  TErrorBoundary Boundary{Box};
  TFakeBannerPort Port;
  TListNotifier Notifier;
  int32_t ScreenWidth = 1024;
  TBannerPresenter Presenter{Display, Accounting, Monitor, Dialogs, Boundary, Port};
};
