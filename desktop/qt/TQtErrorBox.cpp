// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TQtErrorBox.h"

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <optional>

#include "desktop/presenter/TTexts.h"
#include "desktop/x11/ModalBox.h"

void TQtErrorBox::ShowError(const std::string& Text)
{
  if (!FRule.Admit(Text))
    return;
  QTimer::singleShot(0, &FQueue, [this, Text] { Open(Text); });
}

void TQtErrorBox::Open(const std::string& Text)
{
  std::optional<TModalScope> Scope;
  if (FGate != nullptr)
    Scope.emplace(*FGate);
  ShowNow(Text);
  FRule.Closed(Text);
}

void TQtErrorBox::ShowNow(const std::string& Text)
{
  QMessageBox Box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle), QString::fromStdString(Text));
  // A failure's text may quote a file's line or an interface's name: never read it as markup.
  Box.setTextFormat(Qt::PlainText);
  Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  PrepareModalBox(Box);
  Box.exec();
}
