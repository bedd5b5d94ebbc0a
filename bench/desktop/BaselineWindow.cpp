// SPDX-License-Identifier: GPL-3.0-or-later
// The least a banner of this kind costs: a bare borderless Qt window as wide
// as the screen, tucked at y -48, drifting one pixel each 100 ms and wrapping,
// that reads the counters once a second: the kernel's interface counters and
// the counter file of the current directory.  With --label it also shows one
// line of text, which tells what the text machinery (fontconfig, FreeType,
// HarfBuzz) costs on its own.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  QWidget Window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Window.setWindowTitle(QStringLiteral("Baseline"));
  const int ScreenWidth = App.primaryScreen()->geometry().width();
  Window.setGeometry(0, -48, ScreenWidth, 740);
  if (argc > 1 && QByteArray(argv[1]) == "--label") {
    auto* Label = new QLabel(QStringLiteral("Déconnecté"), &Window);
    Label->move(10, 60);
  }
  Window.show();

  QTimer Drift;
  QObject::connect(&Drift, &QTimer::timeout, [&] {
    int Left = Window.x() + 1;
    if (ScreenWidth - 235 < Left)
      Left = 0;
    Window.move(Left, Window.y());
  });
  Drift.start(100);

  QByteArray Counter;
  QByteArray Interfaces;
  QTimer Read;
  QObject::connect(&Read, &QTimer::timeout, [&] {
    QFile Kernel(QStringLiteral("/proc/net/dev"));
    if (Kernel.open(QIODevice::ReadOnly))
      Interfaces = Kernel.readAll();
    QFile File(QStringLiteral("decompte_internet.log"));
    if (File.open(QIODevice::ReadOnly))
      Counter = File.readAll();
  });
  Read.start(1000);
  return App.exec();
}
