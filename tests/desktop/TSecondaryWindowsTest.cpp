// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop/presenter/TWindowPresenters.h"
#include "tests/desktop/TDesktopRig.h"
#include "desktop/qt/widgets/TGauge.h"
#include "desktop/qt/windows/BannerWindow.h"
#include "desktop/qt/windows/ConnectionStateWindow.h"
#include "desktop/qt/windows/GaugeWindow.h"
#include "desktop/qt/windows/HelpWindow.h"
#include "desktop/qt/windows/AboutBox.h"

namespace {

// Each test starts from a built program with two interfaces, the banner's timers stopped so that
// ticks and renders happen only when a test calls them, and the help window hidden.
class SecondaryWindows : public ::testing::Test {
protected:
  void SetUp() override
  {
    Rig.IpHelper.IfRows = {MakeIfRow(1, "Loopback lo"), MakeIfRow(2, "Ethernet eth0", {0, 1, 2, 3, 4, 5}, 10, 20)};
    Rig.Build();
    Form1->Timer1->stop();
    Form1->Timer2->stop();
    // Hidden so that each test that shows the help window starts its fade from a hidden window.
    Rig.Windows->Form4()->hide();
  }

  TDesktopRig Rig;
};

TEST_F(SecondaryWindows, AboutBoxClosesOnTheSecondTickAfterEachShowAndOnOk)
{
  // Right after Build the about box is shown with no tick counted yet.
  ASSERT_TRUE(VerAboutBox->isVisible());
  EXPECT_EQ(VerAboutBox->ShowTicks(), 0);
  EXPECT_EQ(VerAboutBox->size(), QSize(272, 83));
  EXPECT_EQ(VerAboutBox->Button1->geometry(), QRect(0, 58, 273, 25));
  EXPECT_EQ(VerAboutBox->Button1->text(), "OK");
  EXPECT_EQ(VerAboutBox->Timer1->interval(), 2000);
  // The first tick leaves it shown and the second hides it; a third keeps it hidden while its
  // timer stays active, so hiding does not stop the timer.
  VerAboutBox->Timer1Timer();
  EXPECT_TRUE(VerAboutBox->isVisible());
  VerAboutBox->Timer1Timer();
  EXPECT_FALSE(VerAboutBox->isVisible());
  VerAboutBox->Timer1Timer();
  EXPECT_FALSE(VerAboutBox->isVisible());
  EXPECT_TRUE(VerAboutBox->Timer1->isActive());

  // Shown again from the menu: the count starts again; a second command while shown does not.
  Form1->VersionInfo1->trigger();
  // Shown again from hidden, the count restarts at zero.
  EXPECT_EQ(VerAboutBox->ShowTicks(), 0);
  VerAboutBox->Timer1Timer();
  // Asked for while still shown after one tick, the count stays at 1, so the next tick is the
  // second and hides it.
  Form1->VersionInfo1->trigger();
  EXPECT_EQ(VerAboutBox->ShowTicks(), 1);
  VerAboutBox->Timer1Timer();
  EXPECT_FALSE(VerAboutBox->isVisible());

  Form1->VersionInfo1->trigger();
  // OK hides it without waiting for the ticks.
  VerAboutBox->Button1->click();
  EXPECT_FALSE(VerAboutBox->isVisible());
}

TEST_F(SecondaryWindows, AboutBoxLabelsComeFromTheExecutablesVersionInformation)
{
  struct TCase {
    std::string ExePath;
    QString Product;
    QString Version;
    bool Credit;
  };
  // The first two cases give no product name and a version label holding only "Version "; only the
  // built program has version information.
  const TCase Cases[] = {
      {"/proc/self/exe", "", "Version ", false},       // a file without version information
      {"/nonexistent/tavrelo", "", "Version ", false}, // no file at all
      {TAVRELO_PROGRAM, "Tavrelo", "Version 4.0.0.3", true},
  };
  for (const TCase& Case : Cases) {
    TVerAboutBox Box(Case.ExePath);
    Box.show();
    EXPECT_EQ(Box.lblProductName->text(), Case.Product) << Case.ExePath;
    EXPECT_EQ(Box.lblVersion->text(), Case.Version) << Case.ExePath;
    EXPECT_TRUE(Box.lblCopyright->text().startsWith("Copyright ")) << Case.ExePath;
    EXPECT_EQ(Box.lblCopyright->text().size() > 10, Case.Credit) << Case.ExePath;
    EXPECT_EQ(Box.lblVersion->pos(), QPoint(46, 18));
    EXPECT_EQ(Box.lblLicence->text(), "Licence : GPL-3.0-or-later");
    EXPECT_LE(Box.lblLicence->geometry().bottom(), Box.pnlCadre->height() - 2) << "inside the panel";
  }
}

TEST_F(SecondaryWindows, HelpWindowFadesFromTenToTwoHundredAtEachShow)
{
  for (int Show = 0; Show < 2; ++Show) {
    Form1->Unpetitcoupdemain1->trigger();
    ASSERT_TRUE(Rig.Windows->Form4()->isVisible());
    EXPECT_EQ(Rig.Windows->Form4()->AlphaBlendValue(), HelpStartOpacity);
    EXPECT_TRUE(Rig.Windows->Form4()->Timer1->isActive());
    // From HelpStartOpacity, 189 ticks reach 199 with the timer still running; the 190th reaches
    // HelpFullOpacity and stops it.
    for (int Tick = 0; Tick < 189; ++Tick)
      Rig.Windows->Form4()->Timer1Timer();
    EXPECT_EQ(Rig.Windows->Form4()->AlphaBlendValue(), 199);
    EXPECT_TRUE(Rig.Windows->Form4()->Timer1->isActive());
    Rig.Windows->Form4()->Timer1Timer();
    EXPECT_EQ(Rig.Windows->Form4()->AlphaBlendValue(), HelpFullOpacity);
    EXPECT_FALSE(Rig.Windows->Form4()->Timer1->isActive());
    // An extra tick after the stop leaves the value at HelpFullOpacity.
    Rig.Windows->Form4()->Timer1Timer();
    EXPECT_EQ(Rig.Windows->Form4()->AlphaBlendValue(), HelpFullOpacity);
    // An alpha of 200 out of 255 gives a window opacity of about 0.78.
    EXPECT_NEAR(Rig.Windows->Form4()->windowOpacity(), 200 / 255.0, 0.01);
    // Showing a shown window only brings it forward.
    Form1->Unpetitcoupdemain1->trigger();
    EXPECT_EQ(Rig.Windows->Form4()->AlphaBlendValue(), HelpFullOpacity);
    Rig.Windows->Form4()->close();
    EXPECT_FALSE(Rig.Windows->Form4()->isVisible());
  }
}

TEST_F(SecondaryWindows, HelpWindowHoldsTheTwentySevenLinesInArial)
{
  QTextDocument* Text = Rig.Windows->Form4()->Memo1->document();
  ASSERT_EQ(Text->blockCount(), 27);
  EXPECT_EQ(Text->findBlockByNumber(0).text(), "Bonjour,");
  EXPECT_EQ(Text->findBlockByNumber(3).text(), "Il s'agit de  : ");
  EXPECT_EQ(Text->findBlockByNumber(4).text(), "\t- decompte_internet.log");
  EXPECT_EQ(Text->findBlockByNumber(25).text(), ".");
  EXPECT_EQ(Rig.Windows->Form4()->Memo1->font().pixelSize(), 15);
  // Arial, or where it is missing a font of the same widths, then any sans font; the first of them that is
  // installed is asked for first, and is the one that draws.
  const QFont Font = Rig.Windows->Form4()->Memo1->font();
  EXPECT_TRUE(Font.families().contains("Arial")) << Font.families().join(", ").toStdString();
  EXPECT_EQ(Font.families().back(), "sans-serif");
  const QStringList Installed = QFontDatabase::families();
  const QString Drawing = Installed.contains("Arial") ? "Arial" : "Liberation Sans";
  // Checked only where that family is installed, so the test also runs on machines with neither
  // font.
  if (Installed.contains(Drawing)) {
    EXPECT_EQ(Font.family(), Drawing);
    EXPECT_EQ(QFontInfo(Font).family(), Drawing);
  }
  EXPECT_EQ(Rig.Windows->Form4()->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(Rig.Windows->Form4()->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(Rig.Windows->Form4()->Memo1->isReadOnly());
  EXPECT_EQ(Rig.Windows->Form4()->windowTitle(), "Je vous dois des ex-complications");
  EXPECT_TRUE(Rig.Windows->Form4()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SecondaryWindows, ConnectionWindowShowsTheGridAndFollowsItsChanges)
{
  EXPECT_EQ(Rig.Windows->Form2()->windowTitle(), "Etat des connexions");
  // These positions hold before the window is first shown.
  EXPECT_EQ(Rig.Windows->Form2()->pos(), QPoint(198, 114));
  EXPECT_EQ(Rig.Windows->Form2()->Label1->pos(), QPoint(8, 192));
  EXPECT_EQ(Rig.Windows->Form2()->Label2->pos(), QPoint(232, 192));
  Form1->Voirledtaildesconnexions1->trigger();
  QTableView* View = Rig.Windows->Form2()->sgmib;
  QAbstractItemModel* Model = View->model();
  const TStringGrid& Grid = Rig.Monitor.sgmib;
  ASSERT_EQ(Model->columnCount(), 9);
  // Grid row 0 holds the headers, so the model has one row fewer and model row 1 matches grid row
  // 2.
  ASSERT_EQ(Model->rowCount(), Grid.RowCount() - 1);
  for (int Col = 0; Col < 9; ++Col) {
    EXPECT_EQ(Model->headerData(Col, Qt::Horizontal).toString().toStdString(), Grid.Cell(Col, 0));
    EXPECT_EQ(View->horizontalHeader()->sectionSize(Col), 64);
  }
  EXPECT_EQ(Model->data(Model->index(1, 0)).toString().toStdString(), Grid.Cell(0, 2));
  EXPECT_FALSE(View->verticalHeader()->isVisible());

  // Shown, the view follows the grid at each render; hidden, it is left alone until the next show.
  const int Rows = Model->rowCount();
  // A third interface read into the grid, then rendered while shown, adds one row to the view.
  Rig.IpHelper.IfRows.push_back(MakeIfRow(3, "Ethernet eth1"));
  Rig.Monitor.CaptureMIBData(true);
  Rig.Windows->Form2()->Render();
  EXPECT_EQ(Model->rowCount(), Rows + 1);
  EXPECT_EQ(Model->data(Model->index(2, 0)).toString().toStdString(), Grid.Cell(0, 3));
  // Once hidden, a render leaves the view at Rows + 1 even though the grid lost a row; showing it
  // from the menu brings it back to Rows.
  Rig.Windows->Form2()->hide();
  Rig.IpHelper.IfRows.pop_back();
  Rig.Monitor.CaptureMIBData(true);
  Rig.Windows->Form2()->Render();
  EXPECT_EQ(Model->rowCount(), Rows + 1);
  Form1->Voirledtaildesconnexions1->trigger();
  EXPECT_EQ(Model->rowCount(), Rows);

  // The label's caption is taken from the display at each render.
  Rig.Display.Form2.Label1.Caption = "1234";
  Rig.Windows->Form2()->Render();
  EXPECT_EQ(Rig.Windows->Form2()->Label1->text(), "1234");
}

TEST_F(SecondaryWindows, ConnectionGridFollowsTheWindowsWidthAndWritesItsHeaderFromTheLeft)
{
  Form1->Voirledtaildesconnexions1->trigger();
  QTableView* View = Rig.Windows->Form2()->sgmib;
  // The grid's width follows the window's while its height stays at 185, e.g. a 400 x 150 window
  // still gives a grid 185 high.
  for (const QSize Client : {QSize(900, 300), QSize(400, 150), QSize(659, 216)}) {
    Rig.Windows->Form2()->resize(Client);
    EXPECT_EQ(View->geometry(), QRect(0, 0, Client.width(), 185)) << Client.width() << " x " << Client.height();
  }
  const Qt::Alignment Header = View->horizontalHeader()->defaultAlignment();
  EXPECT_TRUE(Header.testFlag(Qt::AlignLeft));
  EXPECT_FALSE(Header.testFlag(Qt::AlignHCenter));
  // Cut on the right only: no ellipsis in the middle or at either end.
  EXPECT_EQ(View->horizontalHeader()->textElideMode(), Qt::ElideNone);
}

TEST_F(SecondaryWindows, GaugeWindowIsAFixedVerticalGaugeThatFollowsItsRecord)
{
  EXPECT_EQ(Rig.Windows->Form3()->windowTitle(), "Jauge");
  // The new counter's plan has a pace: its strip sits under the gauge, which keeps its size.
  ASSERT_TRUE(Rig.Display.Pace.Shown);
  // The pace strip adds Form3PaceHeight below the gauge, whose own size stays 155 x 446.
  EXPECT_EQ(Rig.Windows->Form3()->size(), QSize(155, 446 + Form3PaceHeight));
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->geometry(), QRect(0, 0, 155, 446));
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->Kind(), TGauge::gkVerticalBar);
  EXPECT_TRUE(Rig.Windows->Form3()->Gauge1->ShowText());
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->ForeColor(), clYellow);
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->BackColor(), clBlue);
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->Text(), "0%");
  EXPECT_TRUE(Rig.Windows->Form3()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // With a maximum of 400 and a progress of 100 the text reads 25%, but only after Timer2Timer
  // runs, since the fixture stopped the timers.
  Rig.Display.Form3.Gauge1.SetMaxValue(400);
  Rig.Display.Form3.Gauge1.SetProgress(100);
  Form1->Timer2Timer();
  EXPECT_EQ(Rig.Windows->Form3()->Gauge1->Text(), "25%");
  // The menu command shows the gauge window.
  Form1->VoirJaugeAgrandie1->trigger();
  EXPECT_TRUE(Rig.Windows->Form3()->isVisible());
}

} // namespace
