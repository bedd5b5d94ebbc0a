// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/HistoryWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/presenter/TTexts.h"
#include "desktop/qt/widgets/QtValues.h"
#include "desktop/qt/widgets/THistoryChart.h"
#include "desktop/qt/windows/WindowHelpers.h"
#include "platform/TJournalFile.h"

// Builds the history window: a bold title, a THistoryChart that takes the spare height and a
// read-only table of months. All of them are drawn from a THistoryPresenter over the journal file
// that MakeJournalFile returns. Refresh runs the presenter's refresh through Services.Boundary,
// and Render then copies its display record into the widgets. While the window is shown, Timer1
// repeats Refresh every HistoryRefreshInterval, and hideEvent stops it.
TForm5* Form5 = nullptr;

TForm5::TForm5(TDesktopServices& Services)
    : QWidget(nullptr, Qt::Window), FServices(Services), FFile(MakeJournalFile())
{
  Form5 = this;
  // When Services holds no state or no clock, the presenter falls back to CounterState or
  // FSystemClock respectively.
  FPresenter = std::make_unique<THistoryPresenter>(*FFile, Services.State ? *Services.State : CounterState,
                                                   Services.Clock ? *Services.Clock : FSystemClock);
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QString::fromUtf8(Form5Caption));
  resize(720, 640);

  auto* Layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  QFont Bold = Label1->font();
  Bold.setBold(true);
  Label1->setFont(Bold);
  Layout->addWidget(Label1);
  Chart1 = new THistoryChart(this);
  Layout->addWidget(Chart1, 1);
  Grid1 = new QTableWidget(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::NoSelection);
  Grid1->setFocusPolicy(Qt::NoFocus);
  Grid1->verticalHeader()->hide();
  // Rows no taller than their text, so that the twelve months show without scrolling.
  Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font's line height plus 6 pixels, and the Fixed mode above keeps rows at that
  // height.
  Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
  Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Grid1->setAlternatingRowColors(true);
  Layout->addWidget(Grid1);
  // The table takes the height of its twelve rows and its header; the chart takes what is left.
  Grid1->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  Timer1 = new QTimer(this);
  Timer1->setInterval(HistoryRefreshInterval);
  // Not started here: showEvent starts the timer and hideEvent stops it.
  connect(Timer1, &QTimer::timeout, this, &TForm5::Refresh);
}

TForm5::~TForm5()
{
  if (Form5 == this)
    Form5 = nullptr;
}

void TForm5::Refresh()
{
  // Render runs after the Run call and reads whatever display record the presenter holds at that
  // point.
  FServices.Boundary.Run([this] { FPresenter->Refresh(); });
  Render();
}

void TForm5::Render()
{
  const THistoryDisplay& Shown = FPresenter->Display();
  Label1->setText(ToQString(Shown.Title));
  Chart1->Render(Shown);
  // The column and row counts are reset to the record's sizes on each render, and every cell gets
  // a new item; setItem hands it to the table, which replaces the previous one.
  Grid1->setColumnCount(int(Shown.Columns.size()));
  QStringList Headers;
  for (const std::string& Column : Shown.Columns)
    Headers << ToQString(Column);
  Grid1->setHorizontalHeaderLabels(Headers);
  Grid1->setRowCount(int(Shown.Months.size()));
  for (int Row = 0; Row < int(Shown.Months.size()); ++Row) {
    const std::vector<std::string> Cells = HistoryCells(Shown, size_t(Row));
    for (int Column = 0; Column < int(Cells.size()); ++Column) {
      auto* Item = new QTableWidgetItem(ToQString(Cells[size_t(Column)]));
      // Columns for which HistoryFiguresColumn answers true are right-aligned so their digits line
      // up; the others read from the left.
      Item->setTextAlignment((HistoryFiguresColumn(size_t(Column)) ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignVCenter);
      Grid1->setItem(Row, Column, Item);
    }
  }
}

void TForm5::showEvent(QShowEvent* Event)
{
  // A show the program asks for refreshes at once, before centring; the timer then keeps the
  // window current.
  if (!Event->spontaneous()) {
    Refresh();
    CentreOnScreen(this);
  }
  // Started on every show, spontaneous ones included, since hideEvent stops it whenever the window
  // is hidden.
  Timer1->start();
  QWidget::showEvent(Event);
}

void TForm5::hideEvent(QHideEvent* Event)
{
  Timer1->stop();
  QWidget::hideEvent(Event);
}
