// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/windows/ConnectionStateWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "desktop/presenter/TTexts.h"
#include "desktop/qt/widgets/TGridModel.h"
#include "desktop/qt/windows/WindowHelpers.h"

// Builds the connection-state window: a read-only table over the monitor's sgmib grid, seen
// through a TGridModel, with two labels below it. The constructor lays out the widgets and records
// each label's first text in FLabel1 and FLabel2. It then calls FormCreate, which writes the
// header row and refreshes the model. Render compares the display record's captions with those
// copies and sets only the text that changed. It refreshes the model only while the window is
// visible, and showEvent refreshes it again whenever the window appears.
TForm2* Form2 = nullptr;

namespace {

// Height of the grid, whatever the window's size.
constexpr int GridHeight = 185;

} // namespace

TForm2::TForm2(TDesktopServices& Services) : QWidget(nullptr, Qt::Window), FServices(Services)
{
  // Set first; the destructor clears it only while it still points at this window, so it never
  // wipes another instance's reference.
  Form2 = this;
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromUtf8(Form2Caption));
  setFont(FormFont());
  // The client area of a 667 x 243 outer window with a caption and a sizeable frame.
  resize(659, 216);
  move(198, 114);

  FModel = new TGridModel(Services.Monitor.sgmib, this);
  sgmib = new QTableView(this);
  sgmib->setObjectName(QStringLiteral("sgmib"));
  // The grid keeps its own fixed height of 185 pixels, and the labels sit at row 192, just under
  // it.
  sgmib->setGeometry(0, 0, 659, GridHeight);
  sgmib->setModel(FModel);
  sgmib->verticalHeader()->hide();
  sgmib->horizontalHeader()->setDefaultSectionSize(64);
  sgmib->horizontalHeader()->setMinimumSectionSize(8);
  sgmib->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sgmib->horizontalHeader()->setStretchLastSection(false);
  // A string grid writes its fixed row as it writes its cells: from the left, cut on the right only.
  sgmib->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  sgmib->horizontalHeader()->setTextElideMode(Qt::ElideNone);
  sgmib->verticalHeader()->setDefaultSectionSize(24);
  sgmib->setShowGrid(true);
  sgmib->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgmib->setSelectionBehavior(QAbstractItemView::SelectItems);
  sgmib->setEditTriggers(QAbstractItemView::NoEditTriggers);

  Label1 = new QLabel(QStringLiteral("Indicateur"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(8, 192);
  Label1->adjustSize();
  Label2 = new QLabel(QStringLiteral("Label2"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setTextFormat(Qt::PlainText);
  Label2->move(232, 192);
  Label2->adjustSize();
  // These copies match the texts the labels were built with, so Render leaves each label alone
  // until the display record's caption differs from it.
  FLabel1 = "Indicateur";
  FLabel2 = "Label2";

  FormCreate();
}

TForm2::~TForm2()
{
  if (Form2 == this)
    Form2 = nullptr;
}

void TForm2::FormCreate()
{
  WriteGridHeaders(FServices.Monitor.sgmib);
  FModel->Refresh();
}

void TForm2::Render()
{
  const TForm2Display& Shown = FServices.Display.Form2;
  if (Shown.Label1.Caption != FLabel1) {
    FLabel1 = Shown.Label1.Caption;
    Label1->setText(ToQString(FLabel1));
    Label1->adjustSize();
  }
  if (Shown.Label2.Caption != FLabel2) {
    FLabel2 = Shown.Label2.Caption;
    Label2->setText(ToQString(FLabel2));
    Label2->adjustSize();
  }
  // A hidden window skips the model refresh; showEvent catches the grid up when the window
  // appears.
  if (isVisible())
    FModel->Refresh();
}

void TForm2::resizeEvent(QResizeEvent* Event)
{
  // Only the width follows the window: with the 216-pixel default height, the 31 rows under the
  // grid stay free for the labels.
  sgmib->setGeometry(0, 0, width(), GridHeight);
  QWidget::resizeEvent(Event);
}

void TForm2::showEvent(QShowEvent* Event)
{
  FModel->Refresh();
  QWidget::showEvent(Event);
}
