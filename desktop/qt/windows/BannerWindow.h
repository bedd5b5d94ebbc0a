// SPDX-License-Identifier: GPL-3.0-or-later
// The skinned banner at the top edge of the screen (TForm1).
#pragma once
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "desktop/presenter/TBannerPresenter.h"
#include "desktop/presenter/TTexts.h"
#include "desktop/qt/tray/TTrayShell.h"
#include "desktop/TDesktopServices.h"
#include "desktop/qt/tray/TQtPopupMenu.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TGauge;
class TShape;
class TForm5;
class TX11StackingGuard;

// The main banner window's Qt renderer: a skinned, borderless, stay-on-top
// window.  Its rules (marquee, tuck and reveal, "Masquer", the menu and its
// commands, the region, the tray frame) are the presenter's: the window
// forwards its events to TBannerPresenter and paints what it answers.  The
// skin is the window itself: it paints the skin picture, takes the region as
// its shape, reports pointer movement and drags the window.
class TForm1 : public QWidget, public TTrayForm, private TBannerPort {
  Q_OBJECT
public:
  // Build the banner over Services: load its design, then run FormCreate; it stays hidden.
  TForm1(TDesktopServices& Services, TTrayApplication& Application);
  // Clear the application-wide reference.
  ~TForm1() override;
  // The banner was shown for the first time (or is kept hidden for good): run the first reload.
  void FirstShown();

  // The window's events go to the presenter's handlers of the same names (FormCreate, origineClick,
  // origineMouseDown, CoolForm1MouseMove, Run for the menu); the timers' and the tray host's are here too.
  // The accounting tick.
  void Timer1Timer();
  // The marquee, then keep the unmanaged window above the others and the taskbar entry hidden.
  void Timer2Timer();
  // The tray host came or went.
  void TrayHostChanged(bool Present);
  // Refuse the close request when the presenter does (always).
  void FormClose(void* Sender, TCloseAction& Action);
  // Set the window state back to normal (a window-system state, not a rule of showing).
  void FormResize();

  // Render the banner's display record, skipping what did not change.
  void Render();

  // Answer whether the banner is shown.
  bool Visible() const override { return isVisible(); }
  // Show or hide the banner.
  void SetVisible(bool Value) override { setVisible(Value); }

  // Answer the primary screen's width in pixels.
  int ScreenWidth() const;
  // Answer the region the window's shape was made from.
  const QRegion& Region() const { return FRegion; }
  // Answer the presenter the banner renders.
  TBannerPresenter& Presenter() { return FPresenter; }

  TGauge* Gauge1;
  QLabel* Label3;
  QLabel* Label2;
  QLabel* Label7;
  QWidget* origine;
  QLabel* Label1;
  QLabel* Label8;
  TShape* Shape1;
  TShape* Shape2;
  QTimer* Timer1;
  QTimer* Timer2;
  // Raises the banner when a window comes above it.
  TX11StackingGuard* FStackingGuard = nullptr;
  QMenu* PopupMenu1;
  QAction* Voirledtaildesconnexions1;
  QAction* VoirJaugeAgrandie1;
  QAction* Historique1;
  QAction* Rinitialiserlecompteur1;
  QMenu* JourdeRAZ1;
  QAction* Changer1;
  QAction* Voir1;
  QAction* Fixerleforfait1;
  QAction* Alertesduforfait1;
  QAction* Rduite1;
  QAction* Aproposde1;
  QAction* VersionInfo1;
  QAction* Unpetitcoupdemain1;
  QAction* Dcrocher1;
  QAction* Raccrocher1;
  QAction* Quitter1;
  std::array<QIcon, 3> ImageList1;
  // The presenter's tray component, made at the end of LoadDesign.
  TPiconeBarreTache* PiconeBarreTache1 = nullptr;

protected:
  // Paint the skin picture at the top-left corner.
  void paintEvent(QPaintEvent* Event) override;
  // Start dragging the window on a left press over the skin.
  void mousePressEvent(QMouseEvent* Event) override;
  // Follow the pointer while dragging, else tuck.
  void mouseMoveEvent(QMouseEvent* Event) override;
  // End a drag.
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // Open PopupMenu1 at the pointer.
  void contextMenuEvent(QContextMenuEvent* Event) override;
  // Pass close requests to the close handler and keep the window when refused.
  void closeEvent(QCloseEvent* Event) override;
  // Run FormResize.
  void resizeEvent(QResizeEvent* Event) override;
  // Run FormResize on a change of the window state.
  void changeEvent(QEvent* Event) override;
  // Bring the activity gauge up to date when the bar comes onto a screen.
  void moveEvent(QMoveEvent* Event) override;
  // Take the handle's presses and keep the pointer off the skin under labels and shapes.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // TBannerPort: the window-system calls the presenter asks for.
  TPlace BannerPlace() const override { return {x(), y()}; }
  void MoveBanner(TPlace Place) override { move(Place.Left, Place.Top); }
  void SetBannerWidth(int32_t Width) override { resize(Width, height()); }
  bool BannerVisible() const override { return isVisible(); }
  void SetBannerVisible(bool Value) override { setVisible(Value); }
  void SetAccountingTick(bool Running) override;
  void ShowInFront(TWindowId Window) override;

  // Load the stored design: skin, region, elements, timers, menu, icons, tray icon.
  void LoadDesign();
  // Load the tray icon's blink frames into ImageList1, once, when the first is shown.
  void LoadTrayFrames();
  // Build the popup menu with its fourteen items.
  void BuildMenu();
  // Answer the menu entry named Name.
  QAction* MenuAction(const std::string& Name) const;
  // Show the menu entries' states as the presenter answers them.
  void RenderMenu();
  // Answer whether the bar, rows 0 to 47, lies on a screen: tucked, it is above them all.
  bool BarOnScreen() const;
  // Show the activity gauge's record when it changed and the bar is on a screen.
  void RenderGauge();
  // Show a label's caption when it changed.
  void RenderLabel(QLabel* Label, const std::string& Caption, std::string& Shown, bool AutoSize);

  TDesktopServices& FServices;
  TTrayApplication& FApplication;
  TBannerPresenter FPresenter;
  QPixmap FSkin;
  QRegion FRegion;
  // Whether only the region is painted (the X server shows the shape alone), or the whole window, transparent outside it.
  bool FPaintRegionOnly = false;
  // The menu's enabled and checked states as last rendered, entry by entry.
  std::vector<std::pair<bool, bool>> FShownMenu;
  std::unique_ptr<TQtPopupMenu> FTrayMenu;
  // The menu's entries as BuildMenu made them, in the design's order (none for the submenu).
  std::vector<QAction*> FMenuActions;
  // The history window, built when first shown.
  std::unique_ptr<TForm5> FForm5;
  bool FDragging = false;
  QPoint FDragOffset;
  bool FOriginePressed = false;
  std::string FShownLabel1;
  std::string FShownLabel2;
  std::string FShownLabel8;
};

// The main banner window, set once when it is built.
extern TForm1* Form1;
