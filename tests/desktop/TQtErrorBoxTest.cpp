// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/qt/TQtErrorBox.h"
#include "desktop/qt/windows/AboutBox.h"
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/HelpWindow.h"
#include "tests/desktop/TDesktopRig.h"

namespace {

// Answer the error boxes on screen.
std::vector<QMessageBox*> OpenBoxes()
{
  std::vector<QMessageBox*> Boxes;
  for (QWidget* Window : QApplication::topLevelWidgets())
    if (auto* Box = qobject_cast<QMessageBox*>(Window); Box != nullptr && Box->isVisible())
      Boxes.push_back(Box);
  return Boxes;
}

// Close the innermost open box with its OK button; answer whether there was one.
bool CloseInnermostBox()
{
  auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (Box == nullptr)
    return false;
  for (QPushButton* Button : Box->findChildren<QPushButton*>())
    if (Button->text() == "OK")
      Button->click();
  return true;
}

// Run the event loop and call Step every 10 ms, from inside whatever modal
// loop is running then, until Step answers true or DeadlineMs passes; then
// close the open boxes, innermost first, so the loops unwind.  Answer
// whether Step finished.
bool RunUntil(const std::function<bool()>& Step, int DeadlineMs)
{
  QElapsedTimer Clock;
  Clock.start();
  bool Done = false;
  bool Late = false;
  QTimer Poller;
  Poller.setInterval(10);
  QObject::connect(&Poller, &QTimer::timeout, [&] {
    if (!Done && !Late) {
      Late = Clock.elapsed() > DeadlineMs;
      Done = !Late && Step();
    }
    if (Done || Late)
      CloseInnermostBox();
  });
  Poller.start();
  while (!Done && !Late)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  // Let the last boxes close.
  for (int i = 0; i < 100 && QApplication::activeModalWidget() != nullptr; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return Done;
}

TEST(QtErrorBox, QueuesTheBoxAndKeepsOneBoxPerText)
{
  TQtErrorBox Box;
  Box.ShowError("Fichier introuvable.");
  EXPECT_EQ(Box.Pending(), 1u);
  EXPECT_TRUE(OpenBoxes().empty()) << "the box waits for the handler to return";
  Box.ShowError("Fichier introuvable.");
  Box.ShowError("Disque plein.");
  EXPECT_EQ(Box.Pending(), 2u);

  QStringList Seen;
  EXPECT_TRUE(RunUntil(
      [&] {
        const std::vector<QMessageBox*> Open = OpenBoxes();
        if (Open.size() < 2)
          return false;
        for (QMessageBox* Each : Open) {
          Seen << Each->text();
          EXPECT_EQ(Each->windowTitle(), "Tavrelo");
          EXPECT_EQ(Each->icon(), QMessageBox::Critical);
        }
        return true;
      },
      5000));
  Seen.sort();
  EXPECT_EQ(Seen, (QStringList{"Disque plein.", "Fichier introuvable."}));
  // Once closed, the same text opens a box again.
  EXPECT_EQ(Box.Pending(), 0u);
  Box.ShowError("Fichier introuvable.");
  EXPECT_EQ(Box.Pending(), 1u);
  EXPECT_TRUE(RunUntil([] { return OpenBoxes().size() == 1; }, 5000));
  EXPECT_EQ(Box.Pending(), 0u);
}

TEST(QtErrorBox, TicksFoldInWhileTheBoxOfAFailedTickIsOpen)
{
  TQtErrorBox QtBox;
  TDesktopRig Rig;
  Rig.Boundary.SetBox(QtBox);
  const std::string Start = "01/03/2026 10:00:00";
  TDesktopRig::WriteLines(ResetDayFileName, {"1"});
  TDesktopRig::WriteLines(CounterFileName, {Start, "100", "0"});
  Rig.ConnectLink();
  Rig.Build();
  // The real timers, made quicker so the test runs a few seconds.
  Form1->Timer1->setInterval(100);
  VerAboutBox->Timer1->setInterval(100);
  ASSERT_TRUE(RunUntil([&] { return Rig.State.SessionSeconds >= 12; }, 5000));

  // Line 2 is damaged and the link drops: the fold-in fails on each tick.
  TDesktopRig::WriteLines(CounterFileName, {Start, "1x0", "0"});
  Rig.Connected.Connected = false;
  const int32_t Session = Rig.State.SessionSeconds;
  const std::string Expected = std::to_string(100 + Session);

  enum { WaitForBox, WaitForFailingTicks, WaitForFoldIn } Phase = WaitForBox;
  int TicksAtBox = 0;
  int BannerX = 0;
  bool Finished = RunUntil(
      [&] {
        const std::vector<QMessageBox*> Open = OpenBoxes();
        switch (Phase) {
        case WaitForBox:
          if (Open.empty())
            return false;
          EXPECT_EQ(Open[0]->text().toStdString(), "'1x0' n'est pas une valeur entière correcte.");
          TicksAtBox = Rig.Connected.Calls;
          BannerX = Form1->x();
          Rig.App.ShowHelpWindow();
          VerAboutBox->show();
          Phase = WaitForFailingTicks;
          return false;
        case WaitForFailingTicks:
          if (Rig.Connected.Calls < TicksAtBox + 3)
            return false;
          EXPECT_EQ(Open.size(), 1u) << "a failure with the same text opens no second box";
          EXPECT_EQ(QtBox.Pending(), 1u);
          EXPECT_EQ(Rig.State.PreviousLinkState, LinkConnected);
          // The user mends the file while the box is open.
          TDesktopRig::WriteLines(CounterFileName, {Start, "100", "0"});
          Phase = WaitForFoldIn;
          return false;
        case WaitForFoldIn:
          // The marquee, the fade and the splash timers run on as well.
          if (TDesktopRig::ReadLines(CounterFileName)[1] != Expected || Form1->x() == BannerX ||
              Rig.Windows->Form4()->AlphaBlendValue() <= HelpStartOpacity + 2 || VerAboutBox->isVisible())
            return false;
          EXPECT_EQ(Open.size(), 1u) << "the box is still open";
          EXPECT_EQ(Rig.State.PreviousLinkState, LinkDisconnected);
          EXPECT_EQ(Rig.State.SessionSeconds, 0);
          return true;
        }
        return false;
      },
      15000);
  EXPECT_TRUE(Finished) << "stopped in phase " << Phase;
  EXPECT_EQ(QtBox.Pending(), 0u);
  EXPECT_EQ(TDesktopRig::ReadLines(CounterFileName), (std::vector<std::string>{Start, Expected, "0"}));
}

} // namespace
