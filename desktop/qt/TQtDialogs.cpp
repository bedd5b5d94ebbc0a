// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TQtDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/x11/ModalBox.h"

// Throws TTerminating only when the boundary reports that the program is ending. Each box calls
// this right after its nested loop returns, so the handler that opened the box goes no further.
void TQtDialogs::StopIfEnding() const
{
  if (FBoundary.Ending())
    throw TTerminating{};
}

void TQtDialogs::ShowMessage(const std::string& Text)
{
  QString Lines = QString::fromStdString(Text);
  // Windows line ends become single newlines, so "a\r\nb" shows as two lines with no stray
  // carriage return.
  Lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The scope is held until the method returns, so it covers the whole nested loop of exec.
  TModalScope Open(FBoundary.Modal());
  QMessageBox Box(QMessageBox::NoIcon, QStringLiteral("Tavrelo"), Lines);
  // A message may quote a file's line or a typed answer: never read it as markup.
  Box.setTextFormat(Qt::PlainText);
  Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  PrepareModalBox(Box);
  Box.exec();
  StopIfEnding();
}

bool TQtDialogs::Confirm(const std::string& Text)
{
  TModalScope Open(FBoundary.Modal());
  QMessageBox Box(QMessageBox::Question, QStringLiteral("Confirmation"), QString::fromStdString(Text));
  Box.setTextFormat(Qt::PlainText);
  QPushButton* Oui = Box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* Non = Box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
  Box.setDefaultButton(Oui);
  Box.setEscapeButton(Non);
  PrepareModalBox(Box);
  Box.exec();
  StopIfEnding();
  // Escape answers Non, so only a click on Oui returns true.
  return Box.clickedButton() == Oui;
}

bool TQtDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  TModalScope Open(FBoundary.Modal());
  QDialog Box;
  Box.setWindowTitle(QString::fromStdString(Caption));
  // The layout, label, edit and buttons are children of Box and are freed with it. Edit can still
  // be read after exec because Box lives until the return.
  auto* Layout = new QVBoxLayout(&Box);
  auto* Question = new QLabel(QString::fromStdString(Prompt), &Box);
  Question->setTextFormat(Qt::PlainText);
  Layout->addWidget(Question);
  auto* Edit = new QLineEdit(&Box);
  Edit->setMaxLength(255);
  Edit->setText(QString::fromStdString(Value));
  // Typing replaces the starting Value rather than appending to it.
  Edit->selectAll();
  Layout->addWidget(Edit);
  auto* Buttons = new QDialogButtonBox(&Box);
  QPushButton* Ok = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  Buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  Ok->setDefault(true);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Box, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Box, &QDialog::reject);
  Layout->addWidget(Buttons);
  PrepareModalBox(Box);
  const bool Accepted = Box.exec() == QDialog::Accepted;
  // This runs before Value is written, so an ending program leaves Value unchanged even after OK.
  StopIfEnding();
  if (Accepted)
    Value = Edit->text().toStdString();
  return Accepted;
}
