// SPDX-License-Identifier: GPL-3.0-or-later
// Our StatusNotifierWatcher (sni_watcher.py) on a private bus.
#pragma once
#include <QProcess>
#include <QStringList>
#include <memory>

#include "tests/dbus/TestBus.h"

// The watcher's well-known name.
inline const QString SniWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// A StatusNotifierWatcher on a private bus, ended with the object.
class TSniWatcher {
public:
  // Start the watcher on Bus with Arguments (e.g. --no-host); it holds its name once Serving.
  explicit TSniWatcher(TTestBus& Bus, const QStringList& Arguments = {})
  {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Bus.Address);
    FProcess.setProcessEnvironment(Environment);
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(TAVRELO_SOURCE_DIR "/tests/dbus/sni_watcher.py")} + Arguments);
    Serving = WaitFor([&] { return Bus.HasOwner(SniWatcherName); });
  }
  ~TSniWatcher() { Stop(); }

  // End the watcher.
  void Stop()
  {
    if (FProcess.state() == QProcess::NotRunning)
      return;
    FProcess.terminate();
    FProcess.waitForFinished(5000);
  }
  // Answer the items registered so far ("SERVICE/PATH"), in order, repeats included.
  QStringList Items()
  {
    FOutput += FProcess.readAllStandardOutput();
    QStringList Found;
    for (const QByteArray& Line : FOutput.split('\n'))
      if (Line.startsWith("item "))
        Found.append(QString::fromUtf8(Line.mid(5)));
    return Found;
  }

  bool Serving = false;

private:
  QProcess FProcess;
  QByteArray FOutput;
};
