// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/desktop/TDesktopRig.h"
#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/widgets/TShape.h"
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/AboutBox.h"
#include "desktop/qt/windows/ConnectionStateWindow.h"

namespace {

// Fixture shared by the banner tests: each test gets its own rig, which has already moved into an
// empty temporary directory, and a window set built inside it.
class Banner : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The reset-day file must exist in the temporary directory before Build, because the window
    // set is built over that directory.
    TDesktopRig::WriteLines(ResetDayFileName, {"5"});
    Rig.Build();
    // The tests drive the timers' handlers themselves.
    Form1->Timer1->stop();
    Form1->Timer2->stop();
  }

  // Constructed before SetUp runs. Its destructor destroys the windows before it restores the
  // previous working directory.
  TDesktopRig Rig;
};

TEST_F(Banner, ShapeIsTheFortyEightRectanglesAndElementsSitAtTheirPlacesInStackingOrder)
{
  const QRegion& Shape = Form1->mask();
  // The bounding box runs from (12,0) to (263,85) inclusive. The edge probes show that the top row
  // starts at x 176 and the bottom row ends at x 45, so the outline is not a plain rectangle.
  EXPECT_EQ(Shape.rectCount(), 48);
  EXPECT_EQ(Shape.boundingRect(), QRect(QPoint(12, 0), QPoint(263, 85)));
  EXPECT_TRUE(Shape.contains(QPoint(176, 0)));
  EXPECT_FALSE(Shape.contains(QPoint(175, 0)));
  EXPECT_TRUE(Shape.contains(QPoint(45, 85)));
  EXPECT_FALSE(Shape.contains(QPoint(46, 85)));
  // The mask applied to the window must equal the region the form computes itself.
  EXPECT_EQ(Shape, Form1->Region());

  // Pairs a child widget with the object name it must carry and the place it must sit at.
  struct TPlace {
    QWidget* Element;
    const char* Name;
    QRect Geometry; // an empty size: sized to its text, only the corner is checked
  };
  const TPlace Places[] = {
      {Form1->Gauge1, "Gauge1", QRect(178, 2, 63, 7)},   {Form1->Label3, "Label3", QRect(141, 16, 0, 0)},
      {Form1->Label2, "Label2", QRect(192, 16, 0, 0)},   {Form1->Label7, "Label7", QRect(230, 16, 0, 0)},
      {Form1->origine, "origine", QRect(30, 48, 31, 37)}, {Form1->Label1, "Label1", QRect(22, 32, 235, 13)},
      {Form1->Label8, "Label8", QRect(32, 16, 111, 15)},  {Form1->Shape1, "Shape1", QRect(40, 74, 11, 17)},
      {Form1->Shape2, "Shape2", QRect(16, 48, 65, 65)},
  };
  // children() lists the widgets from the bottom of the stack to the top, so comparing names
  // checks both which children exist and their stacking order. The popup menus are also children
  // of the form, but they are not part of its face, so they are skipped.
  QStringList Stacking;
  for (QObject* Child : Form1->children())
    if (Child->isWidgetType() && !Child->inherits("QMenu"))
      Stacking << Child->objectName();
  QStringList Expected;
  for (const TPlace& Place : Places) {
    Expected << Place.Name;
    if (Place.Geometry.isEmpty())
      EXPECT_EQ(Place.Element->pos(), Place.Geometry.topLeft()) << Place.Name;
    else
      EXPECT_EQ(Place.Element->geometry(), Place.Geometry) << Place.Name;
  }
  // Expected follows the order of Places, so Gauge1 must be bottom-most and Shape2 top-most.
  EXPECT_EQ(Stacking, Expected);

  EXPECT_EQ(Form1->Label3->text(), "Débit E/S:");
  EXPECT_EQ(Form1->Label7->text(), "o/s ");
  EXPECT_EQ(Form1->Label8->text(), "Déconnecté");
  EXPECT_EQ(Form1->Label1->font().pixelSize(), 11);
  EXPECT_EQ(Form1->Label1->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  EXPECT_FALSE(Form1->Label1->autoFillBackground());
  // isVisibleTo looks at Shape2's own hidden state relative to the form, whether or not the form
  // itself is shown.
  EXPECT_FALSE(Form1->Shape2->isVisibleTo(Form1));
  EXPECT_EQ(Form1->Shape1->BrushColor(), clGreen);
  EXPECT_FALSE(Form1->Gauge1->isEnabled());
  // A disabled gauge lets the mouse through to the widgets under it, so clicks on the gauge reach
  // the banner.
  EXPECT_TRUE(Form1->Gauge1->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(Form1->Gauge1->MaxValue(), 10);
  EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Each tick adds one to x. Any left edge of 789 or more wraps to 0, so the reachable positions run
// from 0 to 789 and x never grows past them.
TEST_F(Banner, MarqueeMovesOnePixelWrapsAtTheScreenWidthAndCyclesTheGauge)
{
  struct TCase {
    int Left;
    int After;
  };
  for (const TCase& Case : {TCase{0, 1}, TCase{788, 789}, TCase{789, 0}, TCase{900, 0}}) {
    Form1->move(Case.Left, Form1->y());
    Form1->Timer2Timer();
    EXPECT_EQ(Form1->x(), Case.After) << Case.Left;
    // -48 is the tucked height: the top 48 of the shape's 86 rows lie above the screen.
    EXPECT_EQ(Form1->y(), -48);
  }
  // Cleared so that the list holds only the commands sent during the twelve ticks below.
  Rig.Shell.Taskbar.clear();
  // The click reveals the banner, so each tick's gauge value is drawn. The four ticks above
  // already counted 1 to 4, so the next tick reads 5.
  Click(Form1->origine, QPoint(5, 5));
  std::vector<int> Progress;
  for (int Tick = 0; Tick < 12; ++Tick) {
    Form1->Timer2Timer();
    Progress.push_back(Form1->Gauge1->Progress());
  }
  // The count passes through every value from 0 to MaxValue 10, which is 11 steps a cycle, so
  // after 10 it returns to 0.
  EXPECT_EQ(Progress, (std::vector<int>{5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5}));
  // Every marquee tick hides the taskbar entry again.
  EXPECT_EQ(Rig.Shell.Taskbar, std::vector<int32_t>(12, SW_HIDE));

  // Tucked, the bar is above the screen: the gauge keeps counting and is drawn once it shows again.
  SendMouse(Form1, QEvent::MouseMove, QPoint(60, 10), Qt::NoButton, Qt::NoButton);
  Form1->Timer2Timer();
  Form1->Timer2Timer();
  // The core's record has advanced by the two ticks from 5 to 7, while the hidden widget still
  // shows 5 until the next reveal draws it.
  EXPECT_EQ(Rig.Display.Form1.Gauge1.Progress, 7);
  EXPECT_EQ(Form1->Gauge1->Progress(), 5);
  Click(Form1->origine, QPoint(5, 5));
  EXPECT_EQ(Form1->Gauge1->Progress(), 7);
}

// Each step sends one mouse event and checks where the banner ends up and whether the connection
// window is shown. Only a left release on the handle reveals the banner, a move over the bare skin
// tucks it again, and only a Ctrl right press shows Form2.
TEST_F(Banner, MouseTucksRevealsAndCtrlPressShowsTheConnectionWindow)
{
  struct TStep {
    const char* What;
    QWidget* Target;
    QEvent::Type Type;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Modifiers;
    int Top;
    bool Form2Shown;
  };
  const TStep Steps[] = {
      {"left press on the handle", Form1->origine, QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, -48, false},
      {"left release on the handle", Form1->origine, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier, 48, false},
      {"move over a label", Form1->Label1, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, 48, false},
      {"move over the state marker", Form1->Shape1, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, 48, false},
      {"move over the bare skin", Form1, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, -48, false},
      {"move over the bare skin again", Form1, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, -48, false},
      {"left press on the marker", Form1->Shape1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, -48, false},
      {"left release on the marker", Form1->Shape1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier, -48, false},
      {"right press on the handle", Form1->origine, QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier, -48, false},
      {"ctrl right press on the handle", Form1->origine, QEvent::MouseButtonPress, Qt::RightButton, Qt::ControlModifier, -48, true},
  };
  for (const TStep& Step : Steps) {
    // As Qt reports them, the pressed button is held during a press, and no button is held on a
    // release or a move.
    const Qt::MouseButtons Held = Step.Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Step.Button) : Qt::NoButton;
    SendMouse(Step.Target, Step.Type, QPoint(5, 5), Step.Button, Held, Step.Modifiers);
    EXPECT_EQ(Form1->y(), Step.Top) << Step.What;
    EXPECT_EQ(Rig.Windows->Form2()->isVisible(), Step.Form2Shown) << Step.What;
  }
  // A release away from the handle is no click.
  SendMouse(Form1->origine, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  // (200,5) lies outside the handle's 31-pixel width, so this release does not complete a click
  // and the banner stays tucked.
  SendMouse(Form1->origine, QEvent::MouseButtonRelease, QPoint(200, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Form1->y(), -48);
}

TEST_F(Banner, DragOnTheSkinMovesTheWindowAndTheNextMoveTucksItWhereDropped)
{
  Click(Form1->origine, QPoint(5, 5));
  // Asserted because every position below assumes the revealed height of 48.
  ASSERT_EQ(Form1->y(), 48);
  const QPoint Grab(120, 40);
  const QPoint Start = Form1->mapToGlobal(Grab);
  SendMouse(Form1, QEvent::MouseButtonPress, Grab, Qt::LeftButton, Qt::LeftButton);
  // The local position stays at Grab and only the global one moves by (300,20), so the window is
  // moved by the pointer's offset: (0,48) + (300,20) = (300,68).
  QMouseEvent Drag(QEvent::MouseMove, QPointF(Grab), QPointF(Start + QPoint(300, 20)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(Form1, &Drag);
  EXPECT_EQ(Form1->pos(), QPoint(300, 68));
  SendMouse(Form1, QEvent::MouseButtonRelease, Grab, Qt::LeftButton, Qt::NoButton);
  // Releasing the button ends the drag without moving or tucking the window.
  EXPECT_EQ(Form1->pos(), QPoint(300, 68));
  SendMouse(Form1, QEvent::MouseMove, Grab, Qt::NoButton, Qt::NoButton);
  // The next plain move tucks the window at the x it was dropped at, 300.
  EXPECT_EQ(Form1->pos(), QPoint(300, -48));
}

TEST_F(Banner, RightClickAnywhereOpensThePopupMenuAtThePointer)
{
  for (QWidget* Target : std::initializer_list<QWidget*>{Form1, Form1->Label1, Form1->origine, Form1->Shape1}) {
    // The event carries the global point (250,30). The menu is hidden after each target so that
    // the next target must open it again.
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(250, 30));
    QApplication::sendEvent(Target, &Event);
    EXPECT_TRUE(Form1->PopupMenu1->isVisible()) << Target->objectName().toStdString();
    Form1->PopupMenu1->hide();
  }
}

TEST_F(Banner, PopupMenuHasItsItemsInOrder)
{
  struct TItem {
    const char* Name;
    const char* Caption;
  };
  const TItem Top[] = {
      {"Voirledtaildesconnexions1", "Voir le détail des connexions"},
      {"VoirJaugeAgrandie1", "Voir Jauge Agrandie"},
      {"Historique1", "Historique"},
      {"Rinitialiserlecompteur1", "Réinitialiser le compteur"},
      {"JourdeRAZ1", "Jour de R.A.Z."},
      {"Fixerleforfait1", "Fixer le forfait"},
      {"Alertesduforfait1", "Alertes du forfait…"},
      {"Rduite1", "Masquer"},
      {"Aproposde1", "A propos de ..."},
      {"VersionInfo1", "Version Info"},
      {"Unpetitcoupdemain1", "Un petit coup de main"},
      {"Dcrocher1", "Décrocher"},
      {"Raccrocher1", "Raccrocher"},
      {"Quitter1", "Quitter"},
  };
  const TItem Sub[] = {{"Changer1", "Changer"}, {"Voir1", "Voir"}};
  // An ASSERT inside the lambda only leaves the lambda. A wrong item count skips that menu's
  // per-item checks, and the test goes on.
  auto Check = [](QMenu* Menu, const TItem* Items, size_t Count) {
    const QList<QAction*> Actions = Menu->actions();
    ASSERT_EQ(static_cast<size_t>(Actions.size()), Count);
    for (size_t I = 0; I < Count; ++I) {
      QAction* Item = Actions[static_cast<qsizetype>(I)];
      EXPECT_EQ(Item->objectName(), Items[I].Name);
      EXPECT_EQ(Item->text(), QString::fromUtf8(Items[I].Caption));
      EXPECT_FALSE(Item->isSeparator());
      EXPECT_TRUE(Item->isEnabled());
      EXPECT_FALSE(Item->isChecked());
    }
  };
  Check(Form1->PopupMenu1, Top, std::size(Top));
  // The fifth item, "Jour de R.A.Z.", carries the JourdeRAZ1 submenu as its menu.
  ASSERT_EQ(Form1->PopupMenu1->actions()[4]->menu(), Form1->JourdeRAZ1);
  Check(Form1->JourdeRAZ1, Sub, std::size(Sub));
  // The tray icon must also have a popup menu.
  EXPECT_EQ(Form1->PiconeBarreTache1->MenuPop() != nullptr, true);
}

TEST_F(Banner, MenuCommandsReachTheirHandlersAndWindows)
{
  Form1->Voirledtaildesconnexions1->trigger();
  Form1->VoirJaugeAgrandie1->trigger();
  Form1->Dcrocher1->trigger();
  Form1->Raccrocher1->trigger();
  EXPECT_TRUE(Rig.Windows->Form2()->isVisible());
  EXPECT_TRUE(Form1->isVisible());
  // The dialler records the dial and hang-up commands in the order they were triggered.
  EXPECT_EQ(Rig.Dialler.Calls, (std::vector<std::string>{"dial", "hangup"}));
  Form1->Aproposde1->trigger();
  ASSERT_EQ(Rig.Dialogs.Shown.size(), 1u);
  const std::string& About = Rig.Dialogs.Shown[0].Text;
  EXPECT_EQ(Rig.Dialogs.Shown[0].Kind, "message");
  // The about text has ten line feeds. Its lines are separated by CR LF, as the searched fragment
  // shows, and it does not end with a line break.
  EXPECT_EQ(std::count(About.begin(), About.end(), '\n'), 10);
  EXPECT_NE(About.find("(temps mort arbitraire = 10 Secondes)\r\n\r\nQuoi de neuf dans cette version"),
            std::string::npos);
  EXPECT_NE(About.back(), '\n');
  // The quit command, refused while the banner shows the link up.
  Rig.Display.Form1.Color = clRed;
  Form1->Quitter1->trigger();
  // The test app port only counts termination requests, so the event loop keeps running and the
  // count shows whether quitting was allowed.
  EXPECT_EQ(Rig.App.Terminated, 0);
  Rig.Display.Form1.Color = clGreen;
  Form1->Quitter1->trigger();
  EXPECT_EQ(Rig.App.Terminated, 1);
}

TEST_F(Banner, MasquerTogglesByItsMarkEvenAfterTheTrayShowedTheBanner)
{
  Form1->Rduite1->trigger();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Form1->Rduite1->isChecked());
  Form1->Rduite1->trigger();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->Rduite1->isChecked());

  Form1->Rduite1->trigger();
  ASSERT_FALSE(Form1->isVisible());
  // A left-button press on the tray icon, delivered to the icon's window handle. It shows the
  // banner but leaves the Masquer mark set.
  TMessage Press{TrayCallbackMessage, 1, static_cast<int32_t>(WM_LBUTTONDOWN), 0};
  ASSERT_TRUE(TPourHandle::Dispatch(Form1->PiconeBarreTache1->IconData().hWnd, Press));
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(Form1->Rduite1->isChecked());
  // The trigger goes by the mark and not by visibility: while the item is checked it shows the
  // banner and clears the mark, even though the banner is already visible.
  Form1->Rduite1->trigger();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->Rduite1->isChecked());
  Form1->Rduite1->trigger();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Form1->Rduite1->isChecked());
}

TEST_F(Banner, MasquerIsRefusedWhileNoTrayHostCouldBringTheBannerBack)
{
  bool Host = false;
  // Installed after Build. Host is captured by reference, so each later flip of Host changes what
  // the banner is told.
  Rig.Services.TrayHostPresent = [&Host] { return Host; };
  // Unchecked, the item is not checkable, so the menu draws no empty box beside it.
  EXPECT_FALSE(Form1->Rduite1->isCheckable());

  Form1->Rduite1->trigger();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->Rduite1->isChecked());
  ASSERT_EQ(Rig.Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Rig.Dialogs.Shown[0].Kind, "message");
  EXPECT_EQ(Rig.Dialogs.Shown[0].Text, NoTrayHostText);

  Host = true;
  Form1->Rduite1->trigger();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Form1->Rduite1->isChecked());
  // Hiding while a host is present adds no second dialog.
  EXPECT_EQ(Rig.Dialogs.Shown.size(), 1u);

  // The host goes away while the banner is hidden: the banner comes back, the mark stays as only "Masquer" sets it.
  Host = false;
  // Called directly, as a host-loss notice would call it.
  Form1->TrayHostChanged(false);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(Form1->Rduite1->isChecked());
  // Showing again is never refused.
  Form1->Rduite1->trigger();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_FALSE(Form1->Rduite1->isChecked());
  EXPECT_EQ(Rig.Dialogs.Shown.size(), 1u);
}

TEST_F(Banner, CloseRequestsAreRefusedAndOtherWindowsOnlyHide)
{
  // close() returns false when the close is refused, and the banner stays shown.
  EXPECT_FALSE(Form1->close());
  EXPECT_TRUE(Form1->isVisible());
  Form1->showMinimized();
  // A minimize request is undone, so the banner never leaves the normal state.
  EXPECT_EQ(Form1->windowState(), Qt::WindowNoState);
  Rig.Windows->Form2()->show();
  EXPECT_TRUE(Rig.Windows->Form2()->close());
  EXPECT_FALSE(Rig.Windows->Form2()->isVisible());
  // Closing Form2 only hides it: the window still exists and can be shown again.
  ASSERT_NE(Form2, nullptr);
  Rig.Windows->Form2()->show();
  EXPECT_TRUE(Rig.Windows->Form2()->isVisible());
}

TEST_F(Banner, TicksRenderTheCoreRecordsAndAnimateTheTrayIcon)
{
  // Captured once here, so the ticks below work from a link that is already up.
  Rig.ConnectLink();
  Rig.Monitor.CaptureMIBData(true);
  // Cleared so that only the icon calls made by the ticks remain.
  Rig.Shell.Calls.clear();
  std::vector<qint64> Icons;
  for (int Tick = 0; Tick < 4; ++Tick) {
    Form1->Timer1Timer();
    ASSERT_FALSE(Rig.Shell.Calls.empty());
    EXPECT_EQ(Rig.Shell.Calls.back().Message, NIM_MODIFY);
    Icons.push_back(Rig.Shell.Calls.back().Image);
  }
  const auto& Frames = Form1->ImageList1;
  const qint64 Frame[] = {Frames[0].cacheKey(), Frames[1].cacheKey(), Frames[2].cacheKey()};
  // The tray icon steps through the three frames of ImageList1 and then starts over at the first
  // on the fourth tick.
  EXPECT_EQ(Icons, (std::vector<qint64>{Frame[0], Frame[1], Frame[2], Frame[0]}));
  EXPECT_NE(Frame[0], Frame[1]);
  EXPECT_EQ(Form1->Label8->text(), "0h0m14s");
  // While the link is up, the state marker is red and only hanging up is offered.
  EXPECT_EQ(Form1->Shape1->BrushColor(), clRed);
  EXPECT_FALSE(Form1->Dcrocher1->isEnabled());
  EXPECT_TRUE(Form1->Raccrocher1->isEnabled());

  Rig.Connected.Connected = false;
  Form1->Timer1Timer();
  // On disconnection, the tray icon goes back to the application's own icon.
  EXPECT_EQ(Rig.Shell.Calls.back().Image, QtImage(Rig.Windows->TrayApplication().Icon.Image()).cacheKey());
  EXPECT_EQ(Form1->Label8->text(), "Déconnecté");
  // The second line of the counter file now holds 14, the same count of seconds the label showed.
  EXPECT_EQ(TDesktopRig::ReadLines(CounterFileName)[1], "14");
  // An unchanged icon is not handed to the shell again.
  const size_t Before = Rig.Shell.Calls.size();
  Form1->Timer1Timer();
  EXPECT_EQ(Rig.Shell.Calls.size(), Before);
}

} // namespace

namespace {

// A counter file's first line is shown as the characters it holds, never as markup: Qt would read a label
// whose text looks like rich text as HTML, drawing "x" in bold or opening the picture a tag names.
TEST(BannerPlainText, ACounterFileLineThatLooksLikeMarkupIsShownAsItsCharacters)
{
  for (const std::string Line : {"<b>x</b>", "<img src=\"/dev/zero\">"}) {
    // A fresh rig is built for each line, because the counter file has to be written before Build
    // reads it.
    TDesktopRig Rig;
    TDesktopRig::WriteLines(ResetDayFileName, {"5"});
    TDesktopRig::WriteLines(CounterFileName, {Line, "0", "0"});
    Rig.Build();
    Form1->Timer1->stop();
    Form1->Timer2->stop();
    Form1->Timer1Timer();
    // The counter file's first line follows "depuis" unchanged, tags included.
    const std::string Expected = "0h0m0s, depuis " + Line;
    EXPECT_EQ(Form1->Label1->text().toStdString(), Expected);
    EXPECT_EQ(Form1->Label1->textFormat(), Qt::PlainText);
    // Painting reads no picture and draws the characters: the label's width grows with them.
    const QImage Shot = Form1->Label1->grab().toImage();
    EXPECT_FALSE(Shot.isNull()) << Line;
    // Every label on the banner must be plain text, not only the one tested above.
    for (QLabel* Label : Form1->findChildren<QLabel*>())
      EXPECT_EQ(Label->textFormat(), Qt::PlainText) << Label->objectName().toStdString();
    for (QWidget* Window : {static_cast<QWidget*>(Rig.Windows->Form2()), static_cast<QWidget*>(VerAboutBox)})
      for (QLabel* Label : Window->findChildren<QLabel*>()) {
        // Labels without text are skipped.
        if (!Label->text().isEmpty()) {
          EXPECT_EQ(Label->textFormat(), Qt::PlainText) << Label->objectName().toStdString();
        }
      }
  }
}

} // namespace
