// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>

#include "accounting/TCounterStore.h"
#include "accounting/TSessionJournal.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/qt/widgets/QtValues.h"
#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/widgets/THistoryChart.h"
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/GaugeWindow.h"
#include "desktop/qt/windows/HistoryWindow.h"
#include "tests/desktop/TDesktopRig.h"

namespace {

// The program over a counter of 30 h of a 50 h plan begun on 5 December, reset on the 5th, on 13 December.
class PlanStory : public ::testing::Test {
protected:
  void SetUp() override
  {
    Rig.Clock.Time = {2026, 12, 13, 21, 0, 0};
    TDesktopRig::WriteLines(CounterFileName, {"05/12/2026 10:00:00", std::to_string(30 * 3600), "50"});
    TDesktopRig::WriteLines(ResetDayFileName, {"5"});
    Rig.Build();
    Form1->Timer1->stop();
    Form1->Timer2->stop();
  }

  // Write to the journal a session of Seconds begun at Start, folded into the counter.
  void RecordSession(const TDateTime& Start, int32_t Seconds, uint64_t Rx, uint64_t Tx)
  {
    const std::unique_ptr<TJournalFile> File = MakeJournalFile();
    TFakeClock Clock;
    Clock.Time = Start;
    TSessionJournal Journal(*File, Clock);
    Journal.Open({2026, 12, 5, 10, 0, 0});
    Journal.StartSession("wan0", 0);
    Journal.Progress(Seconds, Rx, Tx);
    Journal.BeginFold(Seconds, 0, Seconds);
    Journal.EndFold();
  }

  TDesktopRig Rig;
};

TEST_F(PlanStory, HistoryWindowIsBuiltAtItsFirstShowAndShowsWhatThePresenterComposes)
{
  EXPECT_EQ(Form5, nullptr) << "not built at start";
  RecordSession({2026, 12, 6, 20, 0, 0}, 3 * 3600, 2500000, 999);
  RecordSession({2026, 12, 13, 9, 0, 0}, 1800, 0, 0);
  Form1->Historique1->trigger();
  ASSERT_NE(Form5, nullptr);
  TForm5* Built = Form5;
  EXPECT_TRUE(Form5->isVisible());
  EXPECT_EQ(Form5->windowTitle(), "Historique");
  const THistoryDisplay& Shown = Form5->Presenter().Display();
  EXPECT_EQ(Form5->Label1->text().toStdString(), Shown.Title);
  EXPECT_EQ(Shown.Title, "Période du 05/12/2026 au 04/01/2027 : 3 h 30 en 2 sessions");

  // The table: twelve months, the current one first, the cells as composed.
  ASSERT_EQ(Form5->Grid1->rowCount(), 12);
  ASSERT_EQ(Form5->Grid1->columnCount(), 5);
  EXPECT_EQ(Form5->Grid1->horizontalHeaderItem(3)->text(), "Reçu");
  const char* First[] = {"décembre 2026", "3 h 30", "2", "2,5 Mo", "999 o"};
  for (int Column = 0; Column < 5; ++Column)
    EXPECT_EQ(Form5->Grid1->item(0, Column)->text(), QString::fromUtf8(First[Column]));
  EXPECT_EQ(Form5->Grid1->item(11, 0)->text(), "janvier 2026");

  // The chart: bars as tall as the presenter says within the plot, the share's line under the 3 h bar.
  Form5->resize(720, 600);
  const QRect Plot = Form5->Chart1->PlotRect();
  ASSERT_GT(Plot.height(), 100);
  const QRect Sixth = Form5->Chart1->BarRect(1);
  const QRect Today = Form5->Chart1->BarRect(8);
  EXPECT_EQ(Sixth.height(), HistoryPixels(Shown, 3 * 3600, Plot.height()));
  EXPECT_EQ(Today.height(), HistoryPixels(Shown, 1800, Plot.height()));
  EXPECT_EQ(Sixth.bottom(), Plot.bottom());
  EXPECT_LT(Sixth.left(), Today.left());
  EXPECT_TRUE(Form5->Chart1->BarRect(0).isEmpty());
  EXPECT_GT(Form5->Chart1->ShareLineHeight(), Today.height());
  EXPECT_LT(Form5->Chart1->ShareLineHeight(), Sixth.height());

  // What reached the screen: each bar in the presenter's colour for its day, the share's line in its own.
  const QImage Shot = Form5->Chart1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Form5->grab().save(QStringLiteral(TAVRELO_SHOTS "/history-x%1.png").arg(Shot.devicePixelRatio()));
  const auto PixelAt = [&](QPoint At) {
    return QColor(Shot.pixel(int(At.x() * Shot.devicePixelRatio()), int(At.y() * Shot.devicePixelRatio())));
  };
  EXPECT_EQ(PixelAt(Sixth.center()), ColorFromValue(HistoryOverColor));
  EXPECT_EQ(PixelAt(Today.center()), ColorFromValue(HistoryWithinColor));
  int ShareDots = 0;
  for (int X = Plot.left(); X <= Plot.right(); ++X)
    ShareDots += PixelAt({X, Plot.bottom() - Form5->Chart1->ShareLineHeight()}) == ColorFromValue(HistoryShareColor);
  EXPECT_GT(ShareDots, Plot.width() / 3) << "a dashed line across the plot";

  // The tip of the bar under the pointer, down to the day's number; none above the plot.
  const auto TipAt = [&](QPoint At) {
    QHelpEvent Help(QEvent::ToolTip, At, Form5->Chart1->mapToGlobal(At));
    QApplication::sendEvent(Form5->Chart1, &Help);
  };
  TipAt(Sixth.center());
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), Shown.Bars[1].Tip);
  TipAt({Today.center().x(), Plot.bottom() + 3 + Form5->Chart1->fontMetrics().height() / 2});
  EXPECT_EQ(QToolTip::text().toStdString(), Shown.Bars[8].Tip);
  TipAt({Today.center().x(), Plot.top() - 2});
  QDeadlineTimer Deadline(5000);
  while (QToolTip::isVisible() && !Deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  EXPECT_FALSE(QToolTip::isVisible());

  // Shown again: the same window, read again.
  RecordSession({2026, 12, 13, 19, 0, 0}, 600, 0, 0);
  Form5->hide();
  Form1->Historique1->trigger();
  EXPECT_EQ(Form5, Built);
  EXPECT_EQ(Form5->Grid1->item(0, 1)->text(), "3 h 40");
}

TEST(HistoryChart, DaysNumbersAreWrittenInTheStyleTheDisplayGivesThem)
{
  // Four days of the past with the same number, written plain, bold, grey and plain: the style alone differs.
  THistoryDisplay Shown;
  const THistoryNumberStyle Styles[] = {{false, false}, {true, false}, {false, true}, {false, false}};
  for (const THistoryNumberStyle& Style : Styles) {
    THistoryBar Bar;
    Bar.Label = "28";
    Bar.Number = Style;
    Shown.Bars.push_back(Bar);
  }
  THistoryChart Chart(nullptr);
  Chart.resize(480, 240);
  Chart.Render(Shown);
  const QImage Shot = Chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect Plot = Chart.PlotRect();
  const std::vector<THistorySlot> Slots = HistorySlots(Shown, Plot.width(), Plot.height(), 0);
  ASSERT_EQ(Slots.size(), 4u);
  // Each number's ink under its slot: how many pixels, and how dark the darkest.
  struct TInk {
    int Pixels = 0;
    int Darkest = 255;
  };
  std::vector<TInk> Inks;
  const double Ratio = Shot.devicePixelRatio();
  for (const THistorySlot& Slot : Slots) {
    TInk Ink;
    const int Top = Plot.bottom() + 1, Bottom = Top + HistoryDayGap + Chart.fontMetrics().height();
    for (int Y = int(Top * Ratio); Y < int(Bottom * Ratio); ++Y)
      for (int X = int((Plot.left() + Slot.Left) * Ratio); X < int((Plot.left() + Slot.Left + Slot.Width) * Ratio); ++X) {
        const int Lightness = QColor(Shot.pixel(X, Y)).lightness();
        Ink.Pixels += Lightness < 224;
        Ink.Darkest = std::min(Ink.Darkest, Lightness);
      }
    Inks.push_back(Ink);
  }
  ASSERT_GT(Inks[0].Pixels, 0) << "the number is written";
  EXPECT_EQ(Inks[3].Pixels, Inks[0].Pixels) << "two plain numbers alike";
  EXPECT_GT(Inks[1].Pixels, Inks[0].Pixels) << "the bold one thicker";
  EXPECT_LE(Inks[1].Darkest, Inks[0].Darkest + 16) << "and as dark";
  EXPECT_GT(Inks[2].Darkest, Inks[0].Darkest + 48) << "the grey one lighter";
}

TEST_F(PlanStory, HistoryWindowShowsAJournalItCannotReadAsAnErrorAndStaysUsable)
{
  std::filesystem::create_directory(JournalFileName);
  Form1->Historique1->trigger();
  ASSERT_NE(Form5, nullptr);
  ASSERT_EQ(Rig.Box.Texts.size(), 1u);
  EXPECT_NE(Rig.Box.Texts[0].find("historique_internet.log"), std::string::npos) << Rig.Box.Texts[0];
  EXPECT_TRUE(Form5->isVisible());
}

TEST_F(PlanStory, PaceShowsInTheTooltipAndUnderTheGaugeButNotForAnUnlimitedPlan)
{
  // The gauge window is built when first asked for.
  TForm3* const Form3 = Rig.Windows->Form3();
  Form1->Render();
  ASSERT_TRUE(Rig.Display.Pace.Shown);
  EXPECT_EQ(Form1->PiconeBarreTache1->Hint(), PaceTooltip(Rig.Display.Pace));
  EXPECT_NE(Form1->PiconeBarreTache1->Hint(), TrayHint);
  Form3->Render();
  EXPECT_TRUE(Form3->Label1->isVisibleTo(Form3));
  EXPECT_EQ(Form3->Label1->text().toStdString(), GaugePaceText(Rig.Display.Pace));
  EXPECT_EQ(Form3->size(), QSize(Form3Width, Form3GaugeHeight + Form3PaceHeight));
  EXPECT_EQ(Form3->Gauge1->geometry(), QRect(0, 0, 155, 446));
  EXPECT_EQ(Form3->Label1->geometry(), QRect(0, 446, 155, Form3PaceHeight));

  // The plan made unlimited: no pace anywhere, the gauge window back to its own size.
  Rig.Dialogs.Then({true, "0", {}});
  Form1->Fixerleforfait1->trigger();
  EXPECT_FALSE(Rig.Display.Pace.Shown);
  EXPECT_EQ(Form1->PiconeBarreTache1->Hint(), TrayHint);
  EXPECT_FALSE(Form3->Label1->isVisibleTo(Form3));
  EXPECT_EQ(Form3->size(), QSize(155, 446));
}

TEST_F(PlanStory, AlertSharesEntryEditsTheSharesFile)
{
  ASSERT_TRUE(Form1->Alertesduforfait1->isEnabled());
  Rig.Dialogs.Then({true, "50,75", {}});
  Form1->Alertesduforfait1->trigger();
  ASSERT_EQ(Rig.Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Rig.Dialogs.Shown[0].Initial, "80,95");
  EXPECT_EQ(TDesktopRig::ReadLines(AlertSharesFileName), (std::vector<std::string>{"50,75"}));
  EXPECT_EQ(Rig.Alerts.Shares(), (std::vector<int>{50, 75}));
}

} // namespace
