// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/TWindowSet.h"

#include "desktop/x11/TX11StackingGuard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/widgets/TRawText.h"
#include "resources/TResources.h"
#include "desktop/qt/widgets/TShape.h"
#include "desktop/qt/windows/ConnectionStateWindow.h"
#include "desktop/qt/windows/GaugeWindow.h"
#include "desktop/qt/windows/HelpWindow.h"
#include "desktop/qt/windows/HistoryWindow.h"
#include "desktop/x11/TX11Desktop.h"
#include "desktop/qt/windows/AboutBox.h"
#include "desktop/qt/windows/WindowHelpers.h"

TForm1* Form1 = nullptr;

namespace {

// Answer the region made of Rects.
QRegion MakeRegion(const std::vector<TRect>& Rects)
{
  QRegion Region;
  for (const TRect& Rect : Rects)
    Region += QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
  return Region;
}

// Build a yellow banner label at (X, Y), Width x Height, with its resting caption.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Caption, QRect Place, Qt::Alignment Align)
{
  auto* Label = new TRawLabel(QString::fromUtf8(Caption), Parent);
  Label->setObjectName(QLatin1String(Name));
  // Label1 shows the counter file's first line: whatever it holds is shown as it is, never as markup.
  Label->setTextFormat(Qt::PlainText);
  Label->setFont(FormFont());
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, ColorFromValue(clYellow));
  Label->setPalette(Palette);
  Label->setAutoFillBackground(false);
  Label->setAttribute(Qt::WA_TranslucentBackground);
  Label->setAlignment(Align | Qt::AlignVCenter);
  Label->setGeometry(Place);
  return Label;
}

// Show or hide Item's check mark; unchecked, the item shows no box, so only a checked item is checkable.
void SetMark(QAction* Item, bool Checked)
{
  if (Item->isCheckable() != Checked)
    Item->setCheckable(Checked);
  if (Item->isChecked() != Checked)
    Item->setChecked(Checked);
}

} // namespace

TForm1::TForm1(TDesktopServices& Services, TTrayApplication& Application)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      FServices(Services),
      FApplication(Application),
      FPresenter(Services.Display, Services.Accounting, Services.Monitor, Services.Dialogs, Services.Boundary, *this)
{
  Form1 = this;
  FPresenter.SetScreenWidth([this] { return ScreenWidth(); });
  FPresenter.SetTrayHostPresent([this] { return !FServices.TrayHostPresent || FServices.TrayHostPresent(); });
  FPresenter.SetPlanAlerts(Services.Alerts);
  LoadDesign();
  // The first reload waits for the banner to be on screen: see FirstShown.
  FPresenter.FormCreate(TFirstReload::AfterFirstShow);
}

void TForm1::FirstShown()
{
  FPresenter.FirstShown();
}

TForm1::~TForm1()
{
  FForm5.reset();
  FPresenter.DestroyTray();
  PiconeBarreTache1 = nullptr;
  if (Form1 == this)
    Form1 = nullptr;
}

void TForm1::LoadDesign()
{
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(ApplicationTitle));
  // Where the X server shows the shape alone, only the region is painted: the rest of the 740 rows of the
  // screen's width is never shown, and its 3 MB of backing store are never touched. A compositor that draws
  // the whole window, as weston does for XWayland, gets it transparent instead.
  FPaintRegionOnly = TX11Desktop::ShapeAlone();
  setAttribute(FPaintRegionOnly ? Qt::WA_NoSystemBackground : Qt::WA_TranslucentBackground);
  setMouseTracking(true);
  resize(930, FPresenter.Height());
  move(0, pos().y());

  FRegion = MakeRegion(FPresenter.Region());
  setMask(FRegion);

  const TForm1Display& Rest = FServices.Display.Form1;
  Gauge1 = new TGauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setGeometry(178, 2, 63, 7);
  Gauge1->SetBorderStyle(TGauge::bsNone);
  Gauge1->SetShowText(false);
  Gauge1->Render(Rest.Gauge1);
  Gauge1->setEnabled(false);
  Gauge1->setAttribute(Qt::WA_TransparentForMouseEvents);

  Label3 = MakeLabel(this, "Label3", Label3Caption, QRect(141, 16, 50, 13), Qt::AlignLeft);
  Label3->adjustSize();
  Label2 = MakeLabel(this, "Label2", "0", QRect(192, 16, 6, 13), Qt::AlignLeft);
  Label2->adjustSize();
  Label7 = MakeLabel(this, "Label7", Label7Caption, QRect(230, 16, 19, 13), Qt::AlignRight);
  Label7->adjustSize();
  origine = new QWidget(this);
  origine->setObjectName(QStringLiteral("origine"));
  origine->setGeometry(30, HandleTop, 31, 37);
  Label1 = MakeLabel(this, "Label1", "?", QRect(22, 32, 235, 13), Qt::AlignHCenter);
  Label8 = MakeLabel(this, "Label8", "Déconnecté", QRect(32, 16, 111, 15), Qt::AlignLeft);
  FShownLabel1 = Label1->text().toStdString();
  FShownLabel2 = Label2->text().toStdString();
  FShownLabel8 = Label8->text().toStdString();

  Shape1 = new TShape(this, Rest.Shape1.BrushColor, false);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(40, 74, 11, 17);
  Shape2 = new TShape(this, Rest.Shape2.BrushColor, true);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setGeometry(16, 48, 65, 65);
  Shape2->setVisible(Rest.Shape2.Visible);

  for (QWidget* Element : std::initializer_list<QWidget*>{Label3, Label2, Label7, origine, Label1, Label8, Shape1, Shape2})
    Element->installEventFilter(this);

  Timer1 = new QTimer(this);
  Timer1->setInterval(AccountingInterval);
  // Keep each tick within a millisecond or so of its second, not the 5 % a coarse timer allows.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer2 = new QTimer(this);
  Timer2->setInterval(MarqueeInterval);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  Timer2->start();
  // Kept above the others, but below an open popup menu, when the X server tells that something covers it.
  FStackingGuard = new TX11StackingGuard(this, [] { return QApplication::activePopupWidget() == nullptr; }, this);

  BuildMenu();

  setWindowIcon(QtImage(FApplication.Icon.Image()));

  FServices.Shell.SetTaskbarWindow(this);
  OnClose = [this](void* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  FTrayMenu = std::make_unique<TQtPopupMenu>(PopupMenu1);
  FPresenter.CreateTray(*this, FApplication, FServices.Shell, FTrayMenu.get());
  PiconeBarreTache1 = FPresenter.Tray();
}

void TForm1::BuildMenu()
{
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (const TMenuItem& Entry : MenuDesign()) {
    QMenu* Menu = Entry.Parent.empty() ? PopupMenu1 : PopupMenu1->findChild<QMenu*>(QString::fromStdString(Entry.Parent));
    if (Entry.Submenu) {
      QMenu* Sub = Menu->addMenu(QString::fromStdString(Entry.Caption));
      Sub->setObjectName(QString::fromStdString(Entry.Name));
      Sub->menuAction()->setObjectName(QString::fromStdString(Entry.Name));
      FMenuActions.push_back(nullptr);
      continue;
    }
    QAction* Item = Menu->addAction(QString::fromStdString(Entry.Caption));
    Item->setObjectName(QString::fromStdString(Entry.Name));
    FMenuActions.push_back(Item);
    const TCommand Command = Entry.Command;
    connect(Item, &QAction::triggered, this, [this, Command] {
      // The menu toggles a checkable item by itself; the presenter's mark is shown again below.
      FPresenter.Run(Command);
      RenderMenu();
    });
  }
  Voirledtaildesconnexions1 = MenuAction("Voirledtaildesconnexions1");
  VoirJaugeAgrandie1 = MenuAction("VoirJaugeAgrandie1");
  Historique1 = MenuAction("Historique1");
  Rinitialiserlecompteur1 = MenuAction("Rinitialiserlecompteur1");
  JourdeRAZ1 = PopupMenu1->findChild<QMenu*>(QStringLiteral("JourdeRAZ1"));
  Changer1 = MenuAction("Changer1");
  Voir1 = MenuAction("Voir1");
  Fixerleforfait1 = MenuAction("Fixerleforfait1");
  Alertesduforfait1 = MenuAction("Alertesduforfait1");
  Rduite1 = MenuAction("Rduite1");
  Aproposde1 = MenuAction("Aproposde1");
  VersionInfo1 = MenuAction("VersionInfo1");
  Unpetitcoupdemain1 = MenuAction("Unpetitcoupdemain1");
  Dcrocher1 = MenuAction("Dcrocher1");
  Raccrocher1 = MenuAction("Raccrocher1");
  Quitter1 = MenuAction("Quitter1");
  RenderMenu();
}

QAction* TForm1::MenuAction(const std::string& Name) const
{
  const std::vector<TMenuItem>& Design = FPresenter.Menu();
  for (size_t I = 0; I < Design.size() && I < FMenuActions.size(); ++I)
    if (Design[I].Name == Name)
      return FMenuActions[I];
  return nullptr;
}

void TForm1::RenderMenu()
{
  const std::vector<TMenuItem>& Entries = FPresenter.Menu();
  // Asked at every marquee step: the actions are touched only when a state changed.
  const auto Same = [](const TMenuItem& Entry, const std::pair<bool, bool>& Shown) {
    return Entry.Enabled == Shown.first && Entry.Checked == Shown.second;
  };
  if (std::equal(Entries.begin(), Entries.end(), FShownMenu.begin(), FShownMenu.end(), Same))
    return;
  FShownMenu.clear();
  for (const TMenuItem& Entry : Entries)
    FShownMenu.emplace_back(Entry.Enabled, Entry.Checked);
  for (size_t I = 0; I < Entries.size() && I < FMenuActions.size(); ++I) {
    const TMenuItem& Entry = Entries[I];
    QAction* Item = FMenuActions[I];
    if (Item == nullptr)
      continue;
    if (Item->isEnabled() != Entry.Enabled)
      Item->setEnabled(Entry.Enabled);
    SetMark(Item, Entry.Checked);
  }
}

void TForm1::Timer1Timer()
{
  FPresenter.Timer1Timer();
}

void TForm1::Timer2Timer()
{
  FPresenter.Timer2Timer();
  // The guard raises the banner when a window comes above it; one that came while a popup menu was open
  // is raised once the menu is gone.
  FPresenter.Guard([this] { FStackingGuard->RetryPending(); });
}

int TForm1::ScreenWidth() const
{
  if (FServices.ScreenWidth)
    return FServices.ScreenWidth();
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return Screen != nullptr ? Screen->geometry().width() : width();
}

void TForm1::SetAccountingTick(bool Running)
{
  if (Running)
    Timer1->start();
  else
    Timer1->stop();
}

void TForm1::ShowInFront(TWindowId Window)
{
  // The history window is the banner's own; the window set builds the others.
  if (WindowSet != nullptr && Window != TWindowId::Form5) {
    ::ShowInFront(WindowSet->Window(Window));
    return;
  }
  switch (Window) {
  case TWindowId::Form2:
    ::ShowInFront(Form2);
    break;
  case TWindowId::Form3:
    ::ShowInFront(Form3);
    break;
  case TWindowId::Form4:
    ::ShowInFront(Form4);
    break;
  case TWindowId::VerAboutBox:
    ::ShowInFront(VerAboutBox);
    break;
  case TWindowId::Form5:
    if (FForm5 == nullptr) {
      FForm5 = std::make_unique<TForm5>(FServices);
      TX11Desktop::SkipTaskbar(FForm5.get());
    }
    ::ShowInFront(FForm5.get());
    break;
  }
}

void TForm1::TrayHostChanged(bool Present)
{
  FPresenter.TrayHostChanged(Present);
}

void TForm1::FormClose(void*, TCloseAction& Action)
{
  if (!FPresenter.FormClose())
    Action = caNone;
}

void TForm1::FormResize()
{
  if (windowState() != Qt::WindowNoState)
    setWindowState(Qt::WindowNoState);
}

void TForm1::RenderLabel(QLabel* Label, const std::string& Caption, std::string& Shown, bool AutoSize)
{
  if (Caption == Shown)
    return;
  Shown = Caption;
  Label->setText(ToQString(Caption));
  if (AutoSize)
    Label->adjustSize();
}

void TForm1::Render()
{
  const TForm1Display& Shown = FPresenter.Display();
  RenderLabel(Label1, Shown.Label1.Caption, FShownLabel1, false);
  RenderLabel(Label2, Shown.Label2.Caption, FShownLabel2, true);
  RenderLabel(Label8, Shown.Label8.Caption, FShownLabel8, false);
  Shape1->Render(Shown.Shape1);
  Shape2->Render(Shown.Shape2);
  RenderGauge();
  RenderMenu();
  // The blink frames are loaded once the first of them is to be shown.
  if (FPresenter.TrayFrame() >= 0 && FPresenter.TrayFrame() < TrayFrameCount)
    LoadTrayFrames();
  if (FPresenter.RenderTray())
    setWindowIcon(QtImage(FPresenter.TrayImage()));
}

void TForm1::LoadTrayFrames()
{
  if (!ImageList1[0].isNull())
    return;
  const std::string_view Frames[] = {FrameResource0, FrameResource1, FrameResource2};
  for (size_t I = 0; I < ImageList1.size(); ++I) {
    ImageList1[I] = QIcon(LoadPicture(Frames[I], "PNG"));
    SetQtImage(static_cast<int32_t>(I), ImageList1[I]);
  }
}

bool TForm1::BarOnScreen() const
{
  const QScreen* Screen = QGuiApplication::primaryScreen();
  if (Screen == nullptr)
    return true;
  // Asked ten times a second: one screen's geometry is read without building the list of its siblings.
  const QRect Desktop = QGuiApplication::screens().size() == 1 ? Screen->geometry() : Screen->virtualGeometry();
  return Desktop.intersects(QRect(pos(), QSize(width(), -FPresenter.TuckedTop())));
}

void TForm1::RenderGauge()
{
  // The gauge cycles ten times a second; painting it while nobody can see it only wakes the X server.
  const TGaugeState& Activity = FPresenter.Display().Gauge1;
  if (!GaugeShows(*Gauge1, Activity) && BarOnScreen())
    Gauge1->Render(Activity);
}

void TForm1::moveEvent(QMoveEvent* Event)
{
  QWidget::moveEvent(Event);
  RenderGauge();
}

void TForm1::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  if (!FPaintRegionOnly) {
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.fillRect(rect(), Qt::transparent);
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  Painter.setClipRegion(FRegion);
  // Decoded at the first paint, which comes once the banner is mapped.
  if (FSkin.isNull())
    FSkin = LoadPicture(SkinResource, "BMP");
  Painter.drawPixmap(0, 0, FSkin);
}

void TForm1::mousePressEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(Event);
    return;
  }
  if (windowHandle() != nullptr && windowHandle()->startSystemMove())
    return;
  FDragging = true;
  FDragOffset = Event->globalPosition().toPoint() - pos();
}

void TForm1::mouseMoveEvent(QMouseEvent* Event)
{
  if (FDragging && (Event->buttons() & Qt::LeftButton)) {
    move(Event->globalPosition().toPoint() - FDragOffset);
    return;
  }
  FDragging = false;
  FPresenter.CoolForm1MouseMove();
}

void TForm1::mouseReleaseEvent(QMouseEvent* Event)
{
  if (Event->button() == Qt::LeftButton)
    FDragging = false;
  QWidget::mouseReleaseEvent(Event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* Event)
{
  PopupMenu1->popup(Event->globalPos());
}

void TForm1::closeEvent(QCloseEvent* Event)
{
  TCloseAction Action = 1;
  if (OnClose)
    OnClose(this, Action);
  if (Action == caNone)
    Event->ignore();
  else
    Event->accept();
}

void TForm1::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  FormResize();
}

void TForm1::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange)
    FormResize();
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event)
{
  const QEvent::Type Type = Event->type();
  const bool Mouse = Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonRelease ||
                     Type == QEvent::MouseButtonDblClick || Type == QEvent::MouseMove;
  if (!Mouse)
    return QWidget::eventFilter(Watched, Event);
  if (Watched == origine) {
    auto* Press = static_cast<QMouseEvent*>(Event);
    if (Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick) {
      FPresenter.origineMouseDown(Press->modifiers().testFlag(Qt::ControlModifier));
      if (Press->button() == Qt::LeftButton)
        FOriginePressed = true;
    } else if (Type == QEvent::MouseButtonRelease && Press->button() == Qt::LeftButton) {
      const bool Inside = origine->rect().contains(Press->position().toPoint());
      const bool Click = FOriginePressed && Inside;
      FOriginePressed = false;
      if (Click)
        FPresenter.origineClick();
    }
  }
  // Labels, shapes and the handle take the mouse: nothing reaches the skin beneath them.
  return true;
}
