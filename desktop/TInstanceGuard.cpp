// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TInstanceGuard.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/TError.h"

namespace {

// Tell the user Text on stderr and, on a real screen, in a box titled "Tavrelo".
void Refuse(const std::string& Text)
{
  std::fprintf(stderr, "tavrelo: %s\n", Text.c_str());
  std::fflush(stderr);
  const QString Platform = QGuiApplication::platformName();
  if (Platform == QLatin1String("offscreen") || Platform == QLatin1String("minimal"))
    return;
  // Nothing is counted yet: the end signals may end the program while the box waits.
  sigset_t Ending;
  sigemptyset(&Ending);
  for (int Signal : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&Ending, Signal);
  pthread_sigmask(SIG_UNBLOCK, &Ending, nullptr);
  QMessageBox Box(QMessageBox::Warning, QStringLiteral("Tavrelo"), QString::fromStdString(Text));
  Box.setTextFormat(Qt::PlainText);
  Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  Box.exec();
}

} // namespace

bool GuardInstance(TDirectoryLock& Lock)
{
  std::error_code Ignored;
  const std::string Directory = std::filesystem::current_path(Ignored).string();
  try {
    if (Lock.TryLock(Directory.empty() ? "." : Directory))
      return true;
    Refuse(AlreadyRunningText(Directory));
  } catch (const std::exception& Error) {
    Refuse(ErrorBoxText(std::string(Error.what()) + " (" + LockFileName + ")"));
  }
  return false;
}
