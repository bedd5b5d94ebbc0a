// SPDX-License-Identifier: GPL-3.0-or-later
// Every rule of the banner and of what the tray shows, with no window system.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounting/TAccounting.h"
#include "accounting/TDisplay.h"
#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/presenter/TMenuModel.h"
#include "desktop/presenter/TTrayIcon.h"
#include "platform/TDialogs.h"
#include "platform/TRegion.h"

class TPlanAlerts;

// Distance by which the banner tucks itself away, at scale 1: the Top of the handle origine.
inline constexpr int32_t HandleTop = 48;
// Height of the banner window at scale 1.
inline constexpr int32_t BannerHeight = 740;
// Width of Label1, which bounds the marquee, at scale 1.
inline constexpr int32_t Label1Width = 235;
// Frames of the connected animation in the banner's image list (ImageList1): images 0 to 2.
inline constexpr int32_t TrayFrameCount = 3;
// Interval of the marquee tick Timer2, of the accounting tick Timer1, in ms.
inline constexpr int32_t MarqueeInterval = 100;
inline constexpr int32_t AccountingInterval = 1000;

// The windows a command or a gesture shows.
enum class TWindowId { Form2, Form3, Form4, VerAboutBox, Form5 };

// When FormCreate's last step, the first reload, runs: inside it, or once the banner is first on screen.
enum class TFirstReload { InFormCreate, AfterFirstShow };

// A window's top-left corner, in the renderer's pixels (device pixels on
// Win32 at the presenter's scale, Qt's own logical pixels with scale 1).
struct TPlace {
  int32_t Left = 0;
  int32_t Top = 0;
  friend bool operator==(const TPlace&, const TPlace&) = default;
};

// What a renderer does for the banner presenter: window-system calls only.
class TBannerPort {
public:
  virtual ~TBannerPort() = default;
  // Answer where the banner is now (the window system knows: the user may have dragged it).
  virtual TPlace BannerPlace() const = 0;
  // Move the banner to Place.
  virtual void MoveBanner(TPlace Place) = 0;
  // Give the banner Width, keeping its height.
  virtual void SetBannerWidth(int32_t Width) = 0;
  // Answer whether the banner is shown.
  virtual bool BannerVisible() const = 0;
  // Show or hide the banner.
  virtual void SetBannerVisible(bool Visible) = 0;
  // Start or stop the accounting tick (AccountingInterval).
  virtual void SetAccountingTick(bool Running) = 0;
  // Show Window, not modal, and bring it to the front; a shown window is only brought forward.
  virtual void ShowInFront(TWindowId Window) = 0;
};

// The banner's presenter: the marquee, the tuck and reveal rule, "Masquer",
// the menu's entries and commands, the region, the tray's frame and tooltip.
// A renderer forwards its events here and then paints Display() and Menu().
// Every event runs inside the error boundary, which renders afterwards.
class TBannerPresenter {
public:
  // Build over the core and the renderer's Port; errors go to Boundary.
  TBannerPresenter(TDisplay& Display, TAccounting& Accounting, TNetMonitor& Monitor, TDialogs& Dialogs,
                   TErrorBoundary& Boundary, TBannerPort& Port);

  // Set the device pixel ratio the renderer's pixels are in (1 for Qt, which scales by itself).
  void SetScale(int32_t Scale) { FScale = Scale < 1 ? 1 : Scale; }
  // Answer the device pixel ratio.
  int32_t Scale() const { return FScale; }
  // Set how the primary screen's width is asked, in the renderer's pixels.
  void SetScreenWidth(std::function<int32_t()> ScreenWidth) { FScreenWidth = std::move(ScreenWidth); }
  // Answer the primary screen's width.
  int32_t ScreenWidth() const { return FScreenWidth ? FScreenWidth() : 1024; }
  // Set how to ask whether a tray host is there to bring a hidden banner back; unset answers yes.
  void SetTrayHostPresent(std::function<bool()> Present) { FTrayHostPresent = std::move(Present); }
  // Set the plan alerts whose shares "Alertes du forfait…" edits; none leaves the entry disabled.
  void SetPlanAlerts(TPlanAlerts* Alerts) { FAlerts = Alerts; }

  // Events, named as the forms' handlers.
  // Stop the tick, tuck, take the screen's width, prepare the state, rebuild the grid, start the tick, reload.
  // With TFirstReload::AfterFirstShow the reload waits for FirstShown, so that nothing it shows (the help
  // window, a reminder, an error box) comes before the banner is on screen.
  void FormCreate(TFirstReload When = TFirstReload::InFormCreate);
  // The banner is on screen for the first time: run the reload FormCreate left for now, once.
  void FirstShown();
  // Reload the counter (the banner's own click, raised by the program only).
  void FormClick();
  // The accounting tick.
  void Timer1Timer();
  // The marquee: cycle Gauge1, drift one pixel (times the scale) to the right, wrap at the screen's width.
  void Timer2Timer();
  // Reveal (left click on the handle).
  void origineClick();
  // Any press on the handle: with Ctrl, show the connection-state window.
  void origineMouseDown(bool Ctrl);
  // Tuck (pointer over the bare skin).
  void CoolForm1MouseMove();
  // Build the banner's tray component PiconeBarreTache1 over the renderer's Owner (the banner),
  // Application, Shell and Menu (the banner's popup menu, outliving the presenter), apply the
  // stored values (MenuPop, ReduireSiFin false, PetiteIconeVisible true,
  // GrandeIconeVisible false, ApplicationCachee false, the tooltip) and load it: the icon is added.
  void CreateTray(TTrayForm& Owner, TTrayApplication& Application, TTrayShell& Shell, TTrayMenu* Menu);
  // Destroy the tray component: the icon is deleted and the handlers it took over are put back.
  void DestroyTray() { FTray.reset(); }
  // A close request on the banner: answer whether the banner closes (never).
  bool FormClose() const { return false; }
  // The tray host came or went: a banner hidden with none left to bring it back is shown again.
  void TrayHostChanged(bool Present);
  // Run the menu command: answer false when it is refused because a modal box is open.
  bool Run(TCommand Command);

  // What to show.
  // Answer the Top of the tucked banner, −48 times the scale.
  int32_t TuckedTop() const { return -HandleTop * FScale; }
  // Answer the Top of the revealed banner, 48 times the scale.
  int32_t RevealedTop() const { return HandleTop * FScale; }
  // Answer the place the marquee moves a banner at Now to.
  TPlace MarqueeStep(TPlace Now) const;
  // Answer the banner's height, scaled.
  int32_t Height() const { return BannerHeight * FScale; }
  // Answer the banner's shape: the 48 design rectangles, scaled.  Raises TError without the stored region.
  std::vector<TRect> Region() const;
  // Answer the menu's entries, in their design order, with their states now.
  const std::vector<TMenuItem>& Menu() const;
  // Answer whether "Masquer" carries its check mark.
  bool Masked() const { return FMasked; }
  // Answer the frame of the connected animation to show in the tray, or ApplicationIcon.
  int32_t TrayFrame() const { return FDisplay.Form1.TrayIcon; }
  // Answer the image the window and tray icon show: the frame, or ApplicationIcon.
  int32_t TrayImage() const;
  // Bring the tray icon in step with the frame: Icone takes the banner's icon loaded with the
  // frame, or Application.Icon, when the frame changed since the last call; answer whether it changed.
  bool RenderTray();
  // Answer the tray component, nullptr before CreateTray.
  TPiconeBarreTache* Tray() const { return FTray.get(); }
  // Answer the tray icon's tooltip.
  std::string TrayTooltip() const;
  // Answer the banner's display record (labels with their figures formatted, shapes, the blink, the gauge).
  const TForm1Display& Display() const { return FDisplay.Form1; }

  // Run Handler inside the error boundary.
  bool Guard(const std::function<void()>& Handler) { return FBoundary.Run(Handler); }

private:
  // "Masquer": remove the mark and show, or refuse without a tray host, or set the mark and hide.
  void Rduite1Click();
  // "Alertes du forfait…": ask for the shares, starting from the current ones, and keep them.
  void Alertesduforfait1Click();

  TDisplay& FDisplay;
  TAccounting& FAccounting;
  // FormCreate ran its other steps and left the first reload for FirstShown.
  bool FFirstReloadPending = false;
  TNetMonitor& FMonitor;
  TDialogs& FDialogs;
  TErrorBoundary& FBoundary;
  TBannerPort& FPort;
  int32_t FScale = 1;
  std::function<int32_t()> FScreenWidth;
  std::function<bool()> FTrayHostPresent;
  TPlanAlerts* FAlerts = nullptr;
  bool FMasked = false;
  // The banner's own icon, into which the current frame is loaded.
  TIcon FIcon;
  // The image shown last by RenderTray.
  int32_t FShownTrayImage = ApplicationIcon;
  // The shell the tray icon lives in, and whether it was last told the icon asks for attention.
  TTrayShell* FShell = nullptr;
  bool FShownAttention = false;
  // Declared last: destroyed first, while the icon it may name still exists.
  std::unique_ptr<TPiconeBarreTache> FTray;
  // The menu's entries, made once and brought up to date by Menu() (the renderers ask at every step).
  mutable std::vector<TMenuItem> FMenu = MenuDesign();
};

// Scale every rectangle of Rects by Scale.
std::vector<TRect> ScaleRects(const std::vector<TRect>& Rects, int32_t Scale);
